/*
 * Builds the rating card, hidden, with five dimmed star buttons that each pass their number, 1 to
 * 5, to one shared RateUs_Handler. The handler gets the panel and the lit star overlays, and the
 * UIManager gets the panel through rateUs.
 */
#include "scenes/RatingPanel.h"

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/ui/InAppReview.h"
#include "game/ui/RateUs_Handler.h"
#include "game/ui/UIManager.h"
#include "game/vocab/Names.h"
#include "scenes/UiBlocks.h"

namespace cb {
namespace {

constexpr Vec2 kStarSize{76, 76};
// Centre to centre: 76-wide stars leave gaps of 8, and the row spans 412 of the card's 480.
constexpr float kStarStep = 84;

}  // namespace

void BuildRatingPanel(World& w, GameObject* canvas, UIManager* ui) {
    GameObject* panel = UiStretched(w, canvas, "RateUsPanel");
    UiImage(panel, kUiDim);
    auto* handler = panel->AddComponent<RateUs_Handler>();
    handler->myParent = panel;
    GameObject* card = UiRect(w, panel, "Card", {0.5f, 0.5f}, {0, 0}, {480, 320});
    UiImage(card, kUiCard);
    // Under the close button's corner, not beside it.
    UiText(w, card, "Title", {0.5f, 1}, {0, -84}, {440, 40}, "ENJOYING THE GAME?", 30);
    Ref<RateUs_Handler> rate(handler);
    for (int i = 1; i <= 5; ++i) {
        // Centred on star 3: star 1 lies at x = -168, star 5 at 168.
        Button* b = UiButton(w, card, "Star " + std::to_string(i), {0.5f, 0.5f}, {float(i - 3) * kStarStep, -30},
                             kStarSize, names::Icon("star"), "", [rate, i] {
                                 if (rate) rate->RateStar(i);
                             });
        UIManager::ImageOf(b)->color = {0.55f, 0.55f, 0.55f, 0.45f};
        GameObject* lit = UiRect(w, b->gameObject(), "Lit", {0.5f, 0.5f}, {0, 0}, kStarSize);
        Image* img = UiImage(lit, kUiButton, names::Icon("star"));
        // Without the star art the overlay stays a plain kUiButton tile.
        if (img->sprite) img->color = {1.0f, 0.78f, 0.1f, 1};
        img->raycastTarget = false;
        lit->localScale = {2, 2, 2};
        lit->SetActive(false);
        // Pushed in star order, so star i is Star[i - 1].
        handler->Star.emplace_back(lit);
    }
    UiButton(w, card, "CloseButton", {1, 1}, {-34, -34}, {56, 56}, names::Icon("close"), "X",
             UiCall(handler, &RateUs_Handler::Cross));
    panel->SetActive(false);
    ui->rateUs = panel;
    // Created without the panel as parent, so hiding the panel doesn't deactivate it.
    w.CreateObject("InAppReview")->AddComponent<InAppReview>();
}

}  // namespace cb
