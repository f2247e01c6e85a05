#pragma once
// The level manager's panel buttons: the settings, pen-selection and gallery panels open and
// close with the button sound and their events; the gallery reopens at the scroll position the
// player left it at when they come back from colouring one of its pictures. A panel the scene
// leaves unset is left alone. The panels are the level manager's designer fields.
namespace cb {

class LevelManager;

class PlayPanels {
public:
    explicit PlayPanels(LevelManager& level) : level_(level) {}

    // At the scene's start: back from a gallery picture, the gallery shows again.
    void ReopenGallery();
    void OpenSettings();
    void CloseSettings();
    void OpenPens();
    void ClosePens();
    // `fromTutorial`: the tutorial's gallery button, which has events of its own.
    void OpenGallery(bool fromTutorial);
    void CloseGallery();

private:
    LevelManager& level_;
};

}  // namespace cb
