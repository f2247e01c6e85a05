#include "game/ui/CanvasHelper.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/TweenManager.h"
#include "game/ads/RewardedVideo.h"
#include "game/flow/LevelTextDelegates.h"
#include "game/fx/SoundManager.h"
#include "game/services/device/ResCheck.h"
#include "game/ui/UIManager.h"

namespace cb {
namespace {

void SetActive(const Ref<GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}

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
        case ResType::iphonex: break;
    }
}

void CanvasHelper::OnEnable() {
    Tweens().KillAll();
    SetActive(title, true);
    SetActive(NewPenPanel, true);

    const int k = PlayerPrefs::GetInt("openedPenIndex");
    if (k < 0 || k >= int(characterImgs.size())) return;  // every pen of the bar is earned

    const float e = NextFill(PlayerPrefs::GetFloat("LastFilled"));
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

void CanvasHelper::SetPrefebs() {
    PlayerPrefs::SetFloat("LastFilled", filledAmount);
    if (completePanelNextBtn && completePanelNextBtn->activeSelf()) {
        SetButtonInput(completePanelNextBtn.get(), false);
    } else if (completePanelGetPanel && completePanelGetPanel->activeSelf()) {
        SetButtonInput(completePanelGetPanel->GetChild(0), false);
        SetButtonInput(completePanelGetPanel->GetChild(1), false);
    }
    if (UIManager::Instance) UIManager::Instance->SetPrefebs();
}

void CanvasHelper::LoadNextCharacter(int) {
    if (SoundManager* sound = Singletons<SoundManager>::instance()) sound->PlayButtonSound(1);
    const int level = PlayerPrefs::AddInt("SET_LEVEL_NUM", 1);
    PlayerPrefs::AddInt("LevelAppears", 1);
    if (LevelTextDelegates::changeLevelText) LevelTextDelegates::changeLevelText.Invoke(level);
    PlayerPrefs::SetInt("CHARACTER_ID", NextPictureId(PlayerPrefs::GetInt("CHARACTER_ID")));
    Tweens().KillAll();
    LoadScene();
}

void CanvasHelper::LoadScene() {
    if (UIManager::Instance) world().Destroy(UIManager::Instance->gameObject());
    Tweens().KillAll();
    if (WhiteImage) WhiteImage->gameObject()->SetActive(true);
    SceneManager::LoadSceneAsync("Gameplay");
}

void CanvasHelper::GetPen() {
    Ref<CanvasHelper> self(this);
    RewardedVideo::Request([self] {
        if (self) self->UnlockOnReward();
    });
}

void CanvasHelper::UnlockOnReward() {
    PlayerPrefs::SetFloat("LastFilled", filledAmount);
    PlayerPrefs::SetInt("ShowRewardedVideo", 1);
    if (UIManager::Instance) UIManager::Instance->GetPen();
    LoadNextCharacter(1);
}

}  // namespace cb
