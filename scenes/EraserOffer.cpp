/*
 * Builds the eraser offer as a hidden full-screen panel and stores it in ui->EreaserPanel. Its two
 * buttons call the UIManager, while a LoseIt component on the panel is given the decline button
 * and its image for the delayed reveal.
 */
#include "scenes/EraserOffer.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/ui/LoseIt.h"
#include "game/ui/UIManager.h"
#include "scenes/UiBlocks.h"

namespace cb {

void BuildEraserOffer(World& w, GameObject* canvas, UIManager* ui) {
    GameObject* panel = UiStretched(w, canvas, "EreaserPanel");
    UiImage(panel, kUiDim);
    UiText(w, panel, "Title", {0.5f, 0.5f}, {0, 160}, {460, 120}, "ERASE THE EXTRA LINES?", 40, Color::White());
    UiButton(w, panel, "WatchButton", {0.5f, 0.5f}, {0, 0}, {300, 96}, "", "ERASE",
             CallScreen(&UIManager::EreaseReward));
    Button* decline = UiButton(w, panel, "NoThanksButton", {0.5f, 0.5f}, {0, -130}, {260, 80}, "", "NO THANKS",
                               CallScreen(&UIManager::EreaseNoThanks));
    // The decline waits: no input and a clear image until its reveal has run.
    decline->interactable = false;
    auto* img = UIManager::ImageOf(decline);
    // Only the alpha is cleared, so the button keeps its tint for when it fades in.
    img->color.a = 0;
    decline->gameObject()->SetActive(true);
    auto* lose = panel->AddComponent<LoseIt>();
    lose->LoseItImage = img;
    lose->LoseItButton = decline;
    panel->SetActive(false);
    ui->EreaserPanel = panel;
}

}  // namespace cb
