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
namespace {

const Color kDim{0.08f, 0.10f, 0.16f, 0.85f};
const Color kInk{0.16f, 0.17f, 0.24f, 1};
const Color kSoftInk{0.36f, 0.38f, 0.46f, 1};
const Color kAccent{1.0f, 0.80f, 0.25f, 1};

}  // namespace

NoInternetHandler* BuildNoInternetGate(World& w) {
    GameObject* root = w.CreateObject("NoInternetCanvas");
    root->AddComponent<Canvas>()->sortingOrder = 100;  // over every scene's own canvas
    w.DontDestroyOnLoad(root);

    // Covers the whole screen and takes every press, so nothing under it is touched.
    GameObject* panel = UiStretched(w, root, "NoInternetPanel");
    panel->AddComponent<Image>()->color = kDim;
    GameObject* card = UiRect(w, panel, "Card", {0.5f, 0.5f}, {0, 0}, {460, 440});
    card->AddComponent<Image>()->color = Color::White();
    GameObject* icon = UiRect(w, card, "Icon", {0.5f, 0.5f}, {0, 130}, {110, 110});
    auto* iconImg = icon->AddComponent<Image>();
    iconImg->color = kAccent;
    iconImg->raycastTarget = false;
    UiText(w, icon, "Mark", {0.5f, 0.5f}, {0, 0}, {110, 110}, "!", 72, kInk);
    UiText(w, card, "Title", {0.5f, 0.5f}, {0, 20}, {420, 60}, "No internet connection", 34, kInk);
    UiText(w, card, "Message", {0.5f, 0.5f}, {0, -55}, {400, 90}, "Check your Wi-Fi or mobile data, then try again.",
           24, kSoftInk);

    auto* gate = root->AddComponent<NoInternetHandler>();
    gate->noNetwork = panel;
    gate->CHECK_URL = GameSettings::Current().connectivityCheckUrl;
    GameObject* retry = UiRect(w, card, "RetryButton", {0.5f, 0.5f}, {0, -150}, {320, 80});
    auto* retryImg = retry->AddComponent<Image>();
    retryImg->color = kAccent;
    auto* button = retry->AddComponent<Button>();
    button->targetGraphic = retryImg;
    Ref<NoInternetHandler> ref(gate);
    button->AddListener([ref] {
        if (NoInternetHandler* g = ref.get()) g->RetryConnection();
    });
    UiText(w, retry, "Label", {0.5f, 0.5f}, {0, 0}, {320, 80}, "RETRY", 30, kInk);
    panel->SetActive(false);
    return gate;
}

}  // namespace cb
