/*
 * Builds a full-screen notice with a retry button on a root canvas that outlasts scene changes,
 * and returns the handler behind it. The handler holds the panel, which starts hidden, and a tap
 * on the button comes back to it as a retry. Each call makes another lasting canvas.
 */
#include "scenes/NoInternetGate.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/services/GameSettings.h"
#include "game/ui/NoInternetHandler.h"
#include "scenes/UiBlocks.h"

namespace cb {
NoInternetHandler* BuildNoInternetGate(World& w) {
    GameObject* root = w.CreateObject("NoInternetCanvas");
    root->AddComponent<Canvas>()->sortingOrder = 100;  // over every scene's own canvas
    w.DontDestroyOnLoad(root);

    // Covers the whole screen and takes every press, so nothing under it is touched.
    GameObject* panel = UiStretched(w, root, "NoInternetPanel");
    UiImage(panel, UiShade(0.85f));
    GameObject* card = UiRect(w, panel, "Card", {0.5f, 0.5f}, {0, 0}, {460, 440});
    card->AddComponent<Image>()->color = Color::White();
    GameObject* icon = UiRect(w, card, "Icon", {0.5f, 0.5f}, {0, 130}, {110, 110});
    auto* iconImg = icon->AddComponent<Image>();
    iconImg->color = kUiButton;
    iconImg->raycastTarget = false;
    UiText(w, icon, "Mark", {0.5f, 0.5f}, {0, 0}, {110, 110}, "!", 72, kUiInk);
    UiText(w, card, "Title", {0.5f, 0.5f}, {0, 20}, {420, 60}, "No internet connection", 34, kUiInk);
    // The title's lower edge, 20 - 30 = -10, meets this box's upper edge, -55 + 45 = -10, so
    // making either taller overlaps them.
    UiText(w, card, "Message", {0.5f, 0.5f}, {0, -55}, {400, 90}, "Check your Wi-Fi or mobile data, then try again.",
           24, kUiSoftInk);

    // Sits on the root because a component on the panel would go inactive whenever the panel is
    // hidden.
    auto* gate = root->AddComponent<NoInternetHandler>();
    gate->noNetwork = panel;
    gate->CHECK_URL = GameSettings::Current().connectivityCheckUrl;
    GameObject* retry = UiRect(w, card, "RetryButton", {0.5f, 0.5f}, {0, -150}, {320, 80});
    auto* retryImg = retry->AddComponent<Image>();
    retryImg->color = kUiButton;
    auto* button = retry->AddComponent<Button>();
    button->targetGraphic = retryImg;
    // The listener holds a Ref and checks it, so a tap does nothing once the handler is gone.
    Ref<NoInternetHandler> ref(gate);
    button->AddListener([ref] {
        if (NoInternetHandler* g = ref.get()) g->RetryConnection();
    });
    UiText(w, retry, "Label", {0.5f, 0.5f}, {0, 0}, {320, 80}, "RETRY", 30, kUiInk);
    panel->SetActive(false);
    return gate;
}

}  // namespace cb
