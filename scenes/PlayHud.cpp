#include "scenes/PlayHud.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/LevelManager.h"
#include "game/flow/LevelNumber.h"
#include "game/pens/PenButtonIcon.h"
#include "game/pens/PenControl.h"
#include "game/ui/UIManager.h"
#include "game/vocab/Names.h"
#include "game/vocab/StoredKeys.h"
#include "scenes/UiBlocks.h"

namespace cb {
namespace {

// The preview of every main picture, by picture id.
std::vector<std::shared_ptr<Sprite>> LoadPreviews() {
    std::vector<std::shared_ptr<Sprite>> out;
    if (!ImageCodec::Installed()) return out;
    for (int id = 0; id < kMainPictures; ++id) out.push_back(LoadUiSprite(names::Preview(id)));
    return out;
}

void BuildTopBar(World& w, GameObject* canvas, LevelManager* lm) {
    // The level, what to draw and how it looks.
    GameObject* levelObj = UiRect(w, canvas, "LevelText", {0.5f, 1}, {0, -48}, {320, 56});
    auto* levelText = levelObj->AddComponent<Text>();
    levelText->fontSize = 34;
    levelText->color = kUiInk;
    levelText->raycastTarget = false;
    levelObj->AddComponent<LevelNumber>()->levelText = levelText;
    lm->aboutTextComponent = UiText(w, canvas, "Caption", {0.5f, 1}, {-10, -104}, {320, 60}, "Draw ", 34);
    GameObject* previewFrame = UiRect(w, canvas, "PreviewFrame", {1, 1}, {-70, -80}, {256, 256});
    previewFrame->localScale = {0.42f, 0.42f, 1};
    GameObject* preview = UiRect(w, previewFrame, "Preview", {0.5f, 0.5f}, {0, 0}, {256, 256});
    auto* previewImg = preview->AddComponent<Image>();
    previewImg->raycastTarget = false;
    lm->selectedCharacterImg = previewImg;
    lm->characterImgs = {CharacterImg{LoadPreviews()}};
}

}  // namespace

void BuildPlayHud(World& w, GameObject* canvas, LevelManager* lm) {
    BuildTopBar(w, canvas, lm);
    UiButton(w, canvas, "SettingsButton", {0, 1}, {kUiCornerInset, -kUiCornerInset}, kUiIconButton,
             names::Icon("settings"), "", UiCall(lm, &LevelManager::OpenSettingPanel));
    UiButton(w, canvas, "GalleryButton", {0, 1}, {kUiCornerInset, -144}, kUiIconButton, names::Icon("gallery"), "",
             UiCall(lm, &LevelManager::OpenGallerySelectionPanel));
    Button* penButton = UiButton(w, canvas, "PenButton", {0, 0}, {64, kUiBottomRowY}, {88, 88}, names::Icon("pen"), "",
                                 UiCall(lm, &LevelManager::OpenPenSelectionPanel));
    // The button shows the pen in use rather than a pen of its own.
    auto* icon = penButton->gameObject()->AddComponent<PenButtonIcon>();
    icon->image = UIManager::ImageOf(penButton);
    if (PenControl* pen = lm->PenController.get())
        for (size_t i = 0; i < pen->Pens.size(); ++i)
            icon->penSprites.push_back(LoadUiSprite(names::PenSprite(int(i))));
    GameObject* indication = UiRect(w, penButton->gameObject(), "PenIndication", {1, 1}, {-8, -8}, {24, 24});
    UiImage(indication, {0.92f, 0.25f, 0.28f, 1});
    indication->SetActive(false);  // shown by the pen panel when a new pen waits to be seen
    lm->penIndication = indication;
}

void BuildHudButtons(World& w, GameObject* canvas, LevelManager* lm, UIManager* ui) {
    // An icon like the rest of the bottom row; its caption shows only without the art.
    Button* retry = UiButton(w, canvas, "RetryButton", {0, 0}, {170, kUiBottomRowY}, kUiIconButton,
                             names::Icon("retry"), "RETRY", [] {
                                 if (UIManager* s = UIManager::Instance) s->ReloadScene("Retry");
                             });
    retry->SetEnabled(false);  // switched on a second after the screen starts
    ui->retryButton = retry->gameObject();

    // The bottom row keeps these off the picture, whatever its width.
    // Skips the picture for a video.
    Button* forward = UiButton(w, canvas, "ForwardButton", {1, 0}, {-170, kUiBottomRowY}, kUiIconButton,
                               names::Icon("forward"), ">", CallScreen(&UIManager::ForwardPressed));
    ui->myButton = forward;
    Text* timer = UiText(w, forward->gameObject(), "TimerText", {0.5f, 1}, {0, 22}, {90, 36}, "", 26);
    timer->gameObject()->SetActive(false);
    ui->timerText = timer;

    // Part of the play screen: under its panels.
    if (GameObject* firstPanel = lm->penSelectionPanel.get()) {
        int at = firstPanel->GetSiblingIndex();
        retry->gameObject()->SetSiblingIndex(at);
        forward->gameObject()->SetSiblingIndex(at + 1);
    }
}

void BuildGallerySceneHud(World& w, GameObject* canvas, LevelManager* lm) {
    UiButton(w, canvas, "BackButton", {0, 1}, {kUiCornerInset, -kUiCornerInset}, kUiIconButton, names::Icon("back"), "",
             UiCall(lm, &LevelManager::BackToGamePlay));
    UiButton(w, canvas, "SettingsButton", {1, 1}, {-kUiCornerInset, -kUiCornerInset}, kUiIconButton,
             names::Icon("settings"), "", UiCall(lm, &LevelManager::OpenSettingPanel));
}

}  // namespace cb
