#include "scenes/SpecialOfferPanel.h"

#include <functional>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/LevelManager.h"
#include "game/ui/LoseIt.h"
#include "game/vocab/Names.h"
#include "scenes/UiBlocks.h"

namespace cb {
namespace {

const Color kPanelColor{0.08f, 0.10f, 0.16f, 0.92f};
const Color kButtonColor{1.0f, 0.80f, 0.25f, 1};
const Color kInk{0.16f, 0.17f, 0.24f, 1};

std::function<void()> Call(LevelManager* lm, void (LevelManager::*action)()) {
    Ref<LevelManager> ref(lm);
    return [ref, action] {
        if (LevelManager* m = ref.get()) (m->*action)();
    };
}

Text* Label(World& w, GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, const std::string& text,
            int fontSize, Color color) {
    auto* t = UiRect(w, parent, name, {0.5f, 0.5f}, pos, size)->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->raycastTarget = false;
    return t;
}

}  // namespace

GameObject* BuildSpecialOfferPanel(World& w, GameObject* canvas, LevelManager* lm, bool galleryScene) {
    GameObject* panel = UiRect(w, canvas, "SpecialLevelPanel", {0.5f, 0.5f}, {0, 0}, {0, 0});
    panel->GetComponent<RectTransform>()->Stretch();
    panel->AddComponent<Image>()->color = kPanelColor;

    Label(w, panel, "Title", {0, 290}, {480, 70}, galleryScene ? "MAKE IT REAL!" : "SPECIAL LEVEL!", 46,
          Color::White());
    Label(w, panel, "Caption", {0, 225}, {480, 50},
          galleryScene ? "Watch a video and brush it into watercolour" : "Watch a video to colour this picture", 24,
          Color::White());
    auto image = [&](const std::string& name, Vec2 pos) {
        GameObject* g = UiRect(w, panel, name, {0.5f, 0.5f}, pos, {384, 384});
        g->localScale = {0.55f, 0.55f, 1};
        auto* img = g->AddComponent<Image>();
        img->preserveAspect = true;
        img->raycastTarget = false;
        return img;
    };
    lm->char1 = image("Char1", {-120, 40});
    lm->char2 = image("Char2", {120, 40});

    GameObject* accept = UiRect(w, panel, "ColorItButton", {0.5f, 0.5f}, {0, -200}, {300, 100});
    auto* acceptImg = accept->AddComponent<Image>();
    acceptImg->color = kButtonColor;
    auto* acceptBtn = accept->AddComponent<Button>();
    acceptBtn->targetGraphic = acceptImg;
    acceptBtn->AddListener(
        Call(lm, galleryScene ? &LevelManager::CallSpecialRealistic : &LevelManager::CallSpecialLevel));
    Label(w, accept, "Label", {0, 0}, {300, 100}, galleryScene ? "MAKE IT REAL" : "COLOR IT", 36, kInk);

    // The decline waits: no input and a clear image until its reveal has run.
    GameObject* declineObj = UiRect(w, panel, "LoseItButton", {0.5f, 0.5f}, {200, 300}, {70, 70});
    auto* declineImg = declineObj->AddComponent<Image>();
    declineImg->sprite = LoadUiSprite(names::Icon("close"));
    declineImg->preserveAspect = true;
    if (!declineImg->sprite) declineImg->color = kButtonColor;
    declineImg->color.a = 0;
    auto* decline = declineObj->AddComponent<Button>();
    decline->targetGraphic = declineImg;
    decline->interactable = false;
    decline->AddListener(Call(lm, galleryScene ? &LevelManager::LoseItRealistic : &LevelManager::LoseIt));
    auto* lose = panel->AddComponent<LoseIt>();
    lose->LoseItButton = decline;
    lose->LoseItImage = declineImg;

    panel->SetActive(false);
    lm->SpecialLevelPanel = panel;
    return panel;
}

}  // namespace cb
