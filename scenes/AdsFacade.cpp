/*
 * Builds the one persistent object behind the game's ads and wires its parts together.
 * BuildAdsFacade puts the managers on a root, hangs a canvas under it and has the helpers above
 * fill that canvas with a notice, a video panel and a diagnostics panel. Each helper passes the
 * widgets it made to the component that drives them. The finished root is recorded in
 * AdsManager::facadeObject, which is what makes a later call return it instead of building again.
 */
#include "scenes/AdsFacade.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdjustCustomEvent.h"
#include "game/ads/AdsDiagnostics.h"
#include "game/ads/AdsManager.h"
#include "game/ads/IntitializeAdmob.h"
#include "game/ads/Max_Ad_Manager.h"
#include "game/ads/RewardedVideoOverlay.h"
#include "game/services/GameSettings.h"
#include "scenes/UiBlocks.h"

namespace cb {
namespace {

const Color kVideoBack{0.05f, 0.05f, 0.07f, 1};
const Color kLight{1, 1, 1, 1};
const Color kSoft{0.75f, 0.77f, 0.82f, 1};
const Color kCloseButton{1.0f, 0.80f, 0.25f, 1};
const Color kInk{0.16f, 0.17f, 0.24f, 1};

// A yellow close button with a caption that calls `onClick` on `target` while it lives; the
// caption's text is returned.
template <class T>
Text* CaptionButton(World& w, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size, const std::string& caption,
                    int fontSize, T* target, void (T::*onClick)()) {
    GameObject* g = UiRect(w, parent, "CloseButton", anchor, pos, size);
    auto* image = g->AddComponent<Image>();
    image->color = kCloseButton;
    auto* button = g->AddComponent<Button>();
    button->targetGraphic = image;
    // The listener keeps a Ref instead of the raw pointer, so a press after the target has gone
    // finds null and does nothing.
    Ref<T> ref = target;
    button->AddListener([ref, onClick] {
        if (T* t = ref.get()) (t->*onClick)();
    });
    return UiText(w, g, "Label", {0.5f, 0.5f}, {0, 0}, size, caption, fontSize, kInk);
}

// Builds the notice hidden twice over: its object is inactive, and both the image and the label
// have alpha 0. Showing it therefore takes activating the object and raising both alphas. The
// image is returned because AdsManager holds the notice through it.
Image* BuildNotice(World& w, GameObject* canvas) {
    GameObject* notice = UiRect(w, canvas, "VideoNotAvailable", {0.5f, 0.5f}, {0, -40}, {440, 90});
    auto* image = notice->AddComponent<Image>();
    image->color = {0.1f, 0.1f, 0.12f, 0};
    // The notice lies over the middle of the screen, so its image must let presses through to what
    // is beneath.
    image->raycastTarget = false;
    UiText(w, notice, "Label", {0.5f, 0.5f}, {0, 0}, {420, 80}, "NO VIDEO AVAILABLE", 28, {1, 1, 1, 0});
    notice->SetActive(false);
    return image;
}

RewardedVideoOverlay* BuildVideoPanel(World& w, GameObject* canvas) {
    // The component sits on the canvas and not on the panel it controls, so switching the panel
    // off leaves the component's own object active. BuildDiagnostics does the same.
    auto* overlay = canvas->AddComponent<RewardedVideoOverlay>();
    GameObject* panel = UiStretched(w, canvas, "RewardedVideo");
    panel->AddComponent<Image>()->color = kVideoBack;  // takes every press: nothing below reacts
    UiText(w, panel, "Title", {0.5f, 0.5f}, {0, 180}, {480, 60}, "REWARDED VIDEO", 40, kLight);
    overlay->networkLabel = UiText(w, panel, "Network", {0.5f, 0.5f}, {0, 125}, {480, 40}, "", 24, kSoft);
    overlay->countdown = UiText(w, panel, "Countdown", {0.5f, 0.5f}, {0, -10}, {480, 140}, "", 96, kLight);
    overlay->closeLabel =
        CaptionButton(w, panel, {1, 1}, {-90, -70}, {150, 70}, "CLOSE", 28, overlay, &RewardedVideoOverlay::Close);
    overlay->panel = panel;
    return overlay;
}

void BuildDiagnostics(World& w, GameObject* canvas) {
    auto* diagnostics = canvas->AddComponent<AdsDiagnostics>();
    GameObject* panel = UiRect(w, canvas, "AdsDiagnostics", {0.5f, 0.5f}, {0, 0}, {480, 560});
    panel->AddComponent<Image>()->color = {0.97f, 0.97f, 0.95f, 0.97f};
    UiText(w, panel, "Title", {0.5f, 1}, {0, -40}, {440, 50}, "AD NETWORKS", 32, kInk);
    diagnostics->body = UiText(w, panel, "Body", {0.5f, 0.5f}, {0, -10}, {440, 400}, "", 20, kInk);
    // The body is several lines of text, so it starts in the top left corner of its 440 by 400
    // box.
    diagnostics->body->alignment = TextAnchor::UpperLeft;
    CaptionButton(w, panel, {0.5f, 0}, {0, 50}, {160, 60}, "CLOSE", 26, diagnostics, &AdsDiagnostics::Close);
    diagnostics->panel = panel;
}

}  // namespace

GameObject* BuildAdsFacade(World& w, bool active) {
    // An existing facade comes back as it is: `active` is not applied to it and the settings are
    // not read again.
    if (GameObject* existing = AdsManager::facadeObject.get()) return existing;
    const GameSettings& settings = GameSettings::Current();

    World::BuildScope scope(w);
    GameObject* root = w.CreateObject("AdsManager");
    auto* ads = root->AddComponent<AdsManager>();
    // Copied once, at build time; a later change in GameSettings does not reach these fields from
    // here.
    ads->TestAds = settings.testAds;
    ads->stopAds = settings.stopAds;
    ads->Admob = root->AddComponent<IntitializeAdmob>();
    ads->maxAdManager = root->AddComponent<Max_Ad_Manager>();
    root->AddComponent<AdjustCustomEvent>();

    GameObject* canvas = w.CreateObject("AdsCanvas", root);
    canvas->AddComponent<Canvas>()->sortingOrder = kAdsCanvasSortingOrder;
    ads->videoNotAvaiable = BuildNotice(w, canvas);
    BuildVideoPanel(w, canvas);
    BuildDiagnostics(w, canvas);

    w.DontDestroyOnLoad(root);
    // Switched off only after the components and the canvas are in place, so that one switch on
    // the root covers the whole tree.
    if (!active) root->SetActive(false);
    AdsManager::facadeObject = root;
    return root;
}

}  // namespace cb
