#pragma once
// The controller of a play scene ("Gameplay" or "GalleryCharacters"): reads the player's progress,
// loads and places the current picture, wires it to the pen, sends the level-start events, and
// owns the panels, the caption, the segment-end markers and the advance to the next picture.
// The scene's other components reach it and what it holds through the play context
// (game/flow/PlayContext.h).
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/CharacterImg.h"
#include "game/flow/PictureLoader.h"
#include "game/flow/PlayContext.h"
#include "game/flow/PlayPanels.h"
#include "game/flow/SpecialLevelOffer.h"

namespace cb {

class Character;
class PaintColors;
class PenControl;
class SpriteFadeAndScale;

class LevelManager : public Component {
public:
    // The picture id read at the last play-scene start; event numbers are this + 1.
    static inline int CurrentLevelForEvent = 0;
    // Set by the special-level reward just before the gallery scene loads; the next start uses it.
    static inline bool isSpecialUnlock = false;
    // The play context's level manager, under the name the game's design gives it.
    static inline LevelManager*& Instance = PlayContext::Current().level;

    Ref<GameObject> SpecialLevelPanel;
    Ref<Image> char1, char2;
    Ref<PenControl> PenController;
    Ref<SpriteFadeAndScale> Cross, Circle;
    Ref<Character> currentCharacter;
    std::shared_ptr<Prefab> character;
    std::shared_ptr<Resources::Request<Prefab>> characterRequest;
    int categoryIndex = 0;
    int characterIndex = 0;
    std::shared_ptr<Prefab> particle;
    Ref<GameObject> EndParticals;
    Ref<Image> selectedCharacterImg;
    std::vector<CharacterImg> characterImgs;
    Ref<PaintColors> paintColors;
    int levelIndex = 1;
    std::shared_ptr<Mesh> currentMesh;
    Ref<GameObject> settingPanel, penSelectionPanel, gallerySelectionPanel;
    Ref<RectTransform> galleryContent;
    std::vector<std::string> aboutText;
    Ref<Text> aboutTextComponent;
    Ref<Camera> mainCamera, penCamera, particleCamera;
    int loadCharacterTest = 0;
    float maxRatio = 0;
    std::vector<Ref<AudioSource>> otherSource;
    std::vector<std::shared_ptr<Sprite>> completeGalleryImages;
    Ref<GameObject> penIndication;
    bool testing = false;  // only inside an authoring editor, which this build has not
    float percent = 0;

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Buttons.
    void OpenSettingPanel();
    void CloseSettingPanel();
    void OpenPenSelectionPanel();
    void ClosePenSelectionPanel();
    void OpenGallerySelectionPanel();
    void OpenGallerySelectionPanel1();
    void CloseGallerySelectionPanel();
    void BackToGamePlay();
    void MaxDebuger();
    // The special-level offer's panel (SpecialLevelOffer.h).
    void CallSpecialLevel();
    void UnlockSpecialLevel();
    void LoseIt();
    void CallSpecialRealistic();
    void UnlockSpecialRealistic();
    void LoseItRealistic();

    void LoadNextCharacter();
    void SetCharacterImg(int characterID);
    // While main picture `characterID` is played, what the next one first shows is made ready:
    // its preview (decoded with ArtAhead; the play scenes all hold every preview, so it stays
    // decoded through the switch) and the special offer it opens with, if any.
    void LoadNextAhead(int characterID);
    void SetPosition(Vec3 cross, Vec3 circle);
    void SetActive(bool cross, bool circle);
    void PlayParticleOnLineCompletion();

    Routine LoadCharacter(int characterID);
    Routine LoadSpecialCharacter(int characterID);

private:
    friend class PictureLoader;  // its last step is the offer check
    void LoadCaptionWords();
    void DecodeStartArt();
    // The preview image of a picture, or nullptr past the table's end.
    std::shared_ptr<Sprite> PreviewOf(int characterID) const;
    void SpecialLevelCheck(int characterID);

    // The three jobs beside the caption, the markers and the advance.
    PictureLoader loader_{*this};
    PlayPanels panels_{*this};
    SpecialLevelOffer offer_{*this};
};

}  // namespace cb
