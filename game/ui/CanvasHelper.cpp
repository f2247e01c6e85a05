/*
 * Shows the pen bar one step ahead of its stored value and writes that step only when the player
 * moves on. OnEnable computes the new fill into filledAmount; SetPrefebs or UnlockOnReward stores
 * it later, so enabling the canvas twice before that shows the same bar. LoadNextCharacter then
 * advances the level and picture counters and reloads the gameplay scene through LoadScene.
 * MakeAhead repeats the calculation of OnEnable to prepare the same sprite and text early, so the
 * two must change together.
 */
#include "game/ui/CanvasHelper.h"
#include "game/flow/PlayContext.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/SceneRenderer.h"
#include "engine/tween/TweenManager.h"
#include "game/ads/RewardedVideo.h"
#include "game/flow/LevelTextDelegates.h"
#include "game/fx/SoundManager.h"
#include "game/services/device/ResCheck.h"
#include "game/ui/UIManager.h"
#include "game/vocab/Names.h"
#include "game/vocab/StoredKeys.h"

namespace cb {
namespace {

void SetButtonInput(GameObject* g, bool on) {
    if (!g) return;
    if (auto* b = g->GetComponent<Button>()) b->interactable = on;
}

}  // namespace

std::string CanvasHelper::PercentText(float fill) {
    // The "0" pattern rounds to the nearest whole number, halves away from zero.
    return std::to_string(int(std::round(std::min(fill, 1.0f) * 100.0f))) + "%";
}

void CanvasHelper::Start() {
    if (!placeForColoredImage) return;
    switch (ResCheck::Current()) {
        case ResType::tab: placeForColoredImage->localScale = {0.55f, 0.55f, 0.55f}; break;
        case ResType::iphone6: placeForColoredImage->localScale = {0.65f, 0.65f, 0.65f}; break;
        // This screen class keeps the scale set in the scene.
        case ResType::iphonex: break;
    }
}

void CanvasHelper::OnEnable() {
    // Must come before the fill tween below, which it would otherwise kill. Tweens that others
    // start for this screen have to begin after the canvas is enabled.
    Tweens().KillAll();
    SetActive(title, true);
    SetActive(NewPenPanel, true);

    const int k = keys::OpenedPenIndex.Get();
    // On this return the buttons, the bar and filledAmount stay as they were.
    if (k < 0 || k >= int(characterImgs.size())) return;  // every pen of the bar is earned

    const float e = NextFill(keys::LastFilled.Get());
    // Exactly 1.0 counts as full: a stored 0.6 becomes 0.8 and shows the next button, a stored 0.8
    // becomes 1.0 and shows the get-pen panel.
    const bool full = !(e < 1.0f);
    SetActive(completePanelNextBtn, !full);
    SetActive(completePanelGetPanel, full);

    if (penImage) {
        penImage->sprite = characterImgs[size_t(k)];
        penImage->SetNativeSize();
    }
    if (penFillImage) {
        if (size_t(k) < selectedImages.size()) penFillImage->sprite = selectedImages[size_t(k)];
        else Log::Error("Completion canvas: no fill sprite for pen " + std::to_string(k));
        penFillImage->SetNativeSize();
        // The tween's functions hold their own Ref and test it, so an image destroyed within the
        // second is not written to.
        Ref<Image> fill = penFillImage;
        Tweens()
            .To<float>([fill] { return fill ? fill->fillAmount : 0.0f; },
                       [fill](float v) {
                           if (fill) fill->fillAmount = v;
                       },
                       e, 1.0f, fill.get())
            .SetEase(Ease::Linear);
    }
    filledAmount = e;
    if (penPercentageText) penPercentageText->text = PercentText(e);
    SetActive(NewPenPanel, true);
}

void CanvasHelper::MakeAhead(SceneRenderer& renderer) const {
    const int k = keys::OpenedPenIndex.Get();
    if (k < 0 || k >= int(characterImgs.size())) return;
    if (characterImgs[size_t(k)]) renderer.ReadAhead(characterImgs[size_t(k)]->texture);
    // Reads the stored bar, so it must run before SetPrefebs stores the new one; afterwards the
    // text would be a step too far.
    if (penPercentageText) renderer.MakeTextAhead(*penPercentageText, PercentText(NextFill(keys::LastFilled.Get())));
}

void CanvasHelper::SetPrefebs() {
    // Stored before the gameplay screen's own SetPrefebs is called below.
    keys::LastFilled.Set(filledAmount);
    // Only the control on show is locked, which stops a second press while the canvas is being
    // left.
    if (completePanelNextBtn && completePanelNextBtn->activeSelf()) {
        SetButtonInput(completePanelNextBtn.get(), false);
    } else if (completePanelGetPanel && completePanelGetPanel->activeSelf()) {
        SetButtonInput(completePanelGetPanel->GetChild(0), false);
        SetButtonInput(completePanelGetPanel->GetChild(1), false);
    }
    if (UIManager* screen = play::Screen()) screen->SetPrefebs();
}

void CanvasHelper::LoadNextCharacter(int) {
    if (SoundManager* sound = Singletons<SoundManager>::instance()) sound->PlayButtonSound(1);
    const int level = keys::SetLevelNum.Add(1);
    keys::LevelAppears.Add(1);
    if (LevelTextDelegates::changeLevelText) LevelTextDelegates::changeLevelText.Invoke(level);
    keys::CharacterId.Set(NextPictureId(keys::CharacterId.Get()));
    Tweens().KillAll();
    LoadScene();
}

void CanvasHelper::LoadScene() {
    if (UIManager* screen = play::Screen()) world().Destroy(screen->gameObject());
    // Repeated here because LoadScene can also be called without LoadNextCharacter.
    Tweens().KillAll();
    if (WhiteImage) WhiteImage->gameObject()->SetActive(true);
    SceneManager::LoadSceneAsync(names::kGameplayScene);
}

void CanvasHelper::GetPen() {
    Ref<CanvasHelper> self(this);
    // The reward may come after the canvas is gone; the Ref then turns it into nothing.
    RewardedVideo::Request([self] {
        if (self) self->UnlockOnReward();
    });
}

void CanvasHelper::UnlockOnReward() {
    // The full bar is stored before the screen grants the pen, and the scene reload comes last.
    keys::LastFilled.Set(filledAmount);
    keys::ShowRewardedVideo.Set(1);
    if (UIManager* screen = play::Screen()) screen->GetPen();
    LoadNextCharacter(1);
}

}  // namespace cb
