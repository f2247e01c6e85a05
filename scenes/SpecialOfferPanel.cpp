#include "scenes/SpecialOfferPanel.h"

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/LevelManager.h"
#include "game/ui/LoseIt.h"
#include "game/vocab/Names.h"
#include "scenes/UiBlocks.h"

namespace cb {

GameObject* BuildSpecialOfferPanel(World& w, GameObject* canvas, LevelManager* lm, bool galleryScene) {
    // A screen of its own: opaque, so its close button in the corner covers the play screen's
    // control there (the preview, or the gallery scene's gear) instead of sitting on it.
    GameObject* panel = UiStretched(w, canvas, "SpecialLevelPanel");
    UiImage(panel, kUiScreen);

    const Vec2 centre{0.5f, 0.5f};
    // The title and caption hang from the top, under the close button's row.
    UiText(w, panel, "Title", {0.5f, 1}, {0, -130}, {480, 70}, galleryScene ? "MAKE IT REAL!" : "SPECIAL LEVEL!", 46,
           Color::White());
    UiText(w, panel, "Caption", {0.5f, 1}, {0, -195}, {480, 50},
           galleryScene ? "Watch a video and brush it into watercolour" : "Watch a video to colour this picture", 24,
           Color::White());
    auto image = [&](const std::string& name, Vec2 pos) {
        GameObject* g = UiRect(w, panel, name, centre, pos, {384, 384});
        g->localScale = {0.55f, 0.55f, 1};
        auto* img = g->AddComponent<Image>();
        img->preserveAspect = true;
        img->raycastTarget = false;
        return img;
    };
    lm->char1 = image("Char1", {-120, 40});
    lm->char2 = image("Char2", {120, 40});

    Button* accept =
        UiButton(w, panel, "ColorItButton", centre, {0, -200}, {300, 100}, "", "",
                 UiCall(lm, galleryScene ? &LevelManager::CallSpecialRealistic : &LevelManager::CallSpecialLevel));
    UiText(w, accept->gameObject(), "Label", centre, {0, 0}, {300, 100}, galleryScene ? "MAKE IT REAL" : "COLOR IT",
           36);

    // The decline waits: no input and a clear image until its reveal has run.
    Button* decline =
        UiButton(w, panel, "LoseItButton", {1, 1}, {-kUiCornerInset, -kUiCornerInset}, {70, 70}, names::Icon("close"),
                 "", UiCall(lm, galleryScene ? &LevelManager::LoseItRealistic : &LevelManager::LoseIt));
    Image* declineImg = decline->gameObject()->GetComponent<Image>();
    declineImg->color.a = 0;
    decline->interactable = false;
    auto* lose = panel->AddComponent<LoseIt>();
    lose->LoseItButton = decline;
    lose->LoseItImage = declineImg;

    panel->SetActive(false);
    lm->SpecialLevelPanel = panel;
    return panel;
}

}  // namespace cb
