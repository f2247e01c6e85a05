#include "scenes/SplashScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "game/services/DisableLogger.h"
#include "game/services/GameSettings.h"
#include "game/services/MainThreadDispatcher.h"
#include "game/services/UserTimeChecker.h"
#include "game/services/device/ResCheck.h"
#include "game/splash/AdsAgeConsent.h"
#include "game/splash/ConsentFormPanel.h"
#include "game/splash/LoaderDots.h"
#include "game/splash/SplashHandler.h"
#include "game/splash/UmpManager1.h"
#include "game/ui/NoInternetHandler.h"
#include "scenes/NoInternetGate.h"
#include "scenes/UiBlocks.h"

namespace cb {
namespace {

// The splash animation, in seconds; the play scene loads at its end.
constexpr float kSplashSeconds = 2.0f;

// The cards stand below the game's name and tagline, which stay readable above them on the
// phone's and the tablet's screen (the tablet's is 720 units tall).
constexpr float kCardCentreY = -70;

// A dimmed screen with a white card under the title: the consent form and the notice.
GameObject* Card(World& w, GameObject* holder, Vec2 size) {
    GameObject* dim = UiStretched(w, holder, "Dim");
    UiImage(dim, UiShade(0.72f));  // takes every press meant for what is under it
    GameObject* card = UiRect(w, holder, "Card", {0.5f, 0.5f}, {0, kCardCentreY}, size);
    UiImage(card, kUiCard);
    return card;
}

// The pictures and the pen of the splash, which its animation moves.
struct SplashArt {
    Text* title = nullptr;
    GameObject *left = nullptr, *right = nullptr, *art = nullptr, *pen = nullptr, *loading = nullptr;
};

void SplashServices(World& w) {
    GameObject* camObj = w.CreateObject("Main Camera");
    camObj->localPosition = {0, 0, -1};
    auto* cam = camObj->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = kUiPaper;

    // The screen class first: the splash animation reads it when it starts.
    w.CreateObject("ResCheck")->AddComponent<ResCheck>();
    w.CreateObject("MainThreadDispatcher")->AddComponent<MainThreadDispatcher>();
    w.CreateObject("UserTimeChecker")->AddComponent<UserTimeChecker>();
    if (GameSettings::Current().disableLogger) w.CreateObject("DisableLogger")->AddComponent<DisableLogger>();
}

SplashArt SplashPictures(World& w, GameObject* canvas) {
    // The game's name, three coloured pictures and the pen that drew them.
    Text* title = UiText(w, canvas, "Title", {0.5f, 0.5f}, {0, 300}, {520, 110}, "Colorbook", 84, kUiInk);
    UiText(w, canvas, "Tagline", {0.5f, 0.5f}, {0, 228}, {520, 50}, "Trace it. Colour it. Love it.", 30, kUiSoftInk);
    auto picture = [&](const std::string& name, const std::string& sprite, Vec2 pos, float size, float angle) {
        GameObject* g = UiRect(w, canvas, name, {0.5f, 0.5f}, pos, {size, size});
        g->localEulerAngles.z = angle;
        auto* img = g->AddComponent<Image>();
        img->sprite = LoadUiSprite(sprite);
        img->preserveAspect = true;
        img->raycastTarget = false;
        if (!img->sprite) img->color = kUiButton;
        return g;
    };
    SplashArt a;
    a.title = title;
    a.left = picture("ArtLeft", "Previews/35", {-150, -30}, 200, 12);
    a.right = picture("ArtRight", "Previews/71", {150, -30}, 200, -12);
    a.art = picture("Art", "Previews/49", {0, -10}, 300, 0);
    GameObject* pen = a.pen = UiRect(w, canvas, "Pen", {0.5f, 0.5f}, {120, -150}, {120, 120});
    auto* penImg = pen->AddComponent<Image>();
    penImg->sprite = LoadUiSprite("Pens/0");
    penImg->preserveAspect = true;
    penImg->raycastTarget = false;
    if (!penImg->sprite) pen->SetActive(false);

    return a;
}

// The loader's bar fill; the dots' label goes into the art for the animation to hide.
Image* SplashLoader(World& w, GameObject* canvas, SplashArt& a) {
    // The loader: dots while the start-up waits, then a bar that fills with the animation.
    Text* loading = UiText(w, canvas, "Loading", {0.5f, 0.5f}, {0, -260}, {300, 50}, "Loading.  ", 30, kUiSoftInk);
    auto* dots = loading->gameObject()->AddComponent<LoaderDots>();
    dots->label = loading;
    a.loading = loading->gameObject();
    GameObject* track = UiRect(w, canvas, "LoaderBar", {0.5f, 0.5f}, {0, -310}, {360, 18});
    track->AddComponent<Image>()->color = kUiQuiet;
    GameObject* fillObj = UiRect(w, track, "Fill", {0.5f, 0.5f}, {0, 0}, {360, 18});
    auto* fill = fillObj->AddComponent<Image>();
    fill->color = kUiButton;
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillAmount = 0;
    fill->raycastTarget = false;

    return fill;
}

Animator* SplashAnimation(World& w, GameObject* canvas, const SplashArt& a, Image* fill) {
    // The start-up handler: vibration, the processor class, and the load at the animation's end.
    GameObject* loaderObj = w.CreateObject("SplashLoader");
    auto* loader = loaderObj->AddComponent<SplashHandler>();
    loader->isStartloading = true;

    // The splash animation: off until the notice lets it go. One timeline per screen class,
    // the picture sized to the screen: tall phones (default), phones, tablets.
    GameObject* animObj = w.CreateObject("SplashAnimation", canvas);
    animObj->AddComponent<RectTransform>()->Stretch();
    auto* anim = animObj->AddComponent<Animator>();
    animObj->AddComponent<SplashHandler>()->isStartloading = false;
    Ref<SplashHandler> loaderRef(loader);
    Ref<GameObject> artRef(a.art), leftRef(a.left), rightRef(a.right), penRef(a.pen);
    Ref<Image> fillRef(fill);
    Ref<GameObject> loadingRef(a.loading);
    Ref<Text> titleRef(a.title);
    auto timeline = [=](float artScale) {
        return [=](float t) {
            // The middle picture pops with a little overshoot, the side ones lean in, the pen
            // gives it a few strokes and the bar fills; at the end the play scene loads.
            float pop = std::min(1.f, t / 0.35f);
            float s = artScale * (0.75f + 0.25f * pop + 0.15f * std::sin(pop * 3.14159f));
            if (GameObject* a = artRef.get()) a->localScale = {s, s, 1};
            float lean = std::clamp((t - 0.1f) / 0.4f, 0.f, 1.f);
            float side = artScale * (0.85f + 0.15f * lean);
            if (GameObject* l = leftRef.get()) {
                l->localScale = {side, side, 1};
                l->localEulerAngles.z = 12 - 6 * lean;
            }
            if (GameObject* r = rightRef.get()) {
                r->localScale = {side, side, 1};
                r->localEulerAngles.z = -12 + 6 * lean;
            }
            if (GameObject* p = penRef.get()) {
                float k = std::clamp((t - 0.2f) / 0.6f, 0.f, 1.f);
                auto* rt = p->GetComponent<RectTransform>();
                if (rt) rt->anchoredPosition = {120 - 50 * std::sin(k * 3.14159f), -150 + 30 * std::sin(k * 9.42477f)};
                p->localEulerAngles.z = -15 * std::sin(k * 6.28318f);
            }
            if (Text* ti = titleRef.get()) {
                float breath = 1 + 0.04f * std::sin(t * 6.28318f);
                ti->gameObject()->localScale = {breath, breath, 1};
            }
            if (GameObject* l = loadingRef.get()) l->SetActive(false);
            if (Image* f = fillRef.get()) f->fillAmount = std::min(1.f, t);
            if (t >= 1)
                if (SplashHandler* h = loaderRef.get()) h->LoadGamePlay();
        };
    };
    anim->AddState("SplashAnim", kSplashSeconds, false, timeline(1.1f));
    anim->AddState("SplashAnim1", kSplashSeconds, false, timeline(1.0f));
    anim->AddState("SplashAnim2", kSplashSeconds, false, timeline(0.85f));
    anim->SetEnabled(false);
    animObj->SetActive(false);

    return anim;
}

void ConsentForm(World& w, GameObject* canvas) {
    // The consent form, when the consent service asks for one.
    GameObject* formHolder = UiStretched(w, canvas, "ConsentForm");
    auto* formPanel = formHolder->AddComponent<ConsentFormPanel>();
    GameObject* form = UiStretched(w, formHolder, "Panel");
    GameObject* formCard = Card(w, form, {470, 520});
    UiText(w, formCard, "Title", {0.5f, 0.5f}, {0, 190}, {420, 60}, "Your data, your choice", 36, kUiInk);
    UiText(w, formCard, "Message", {0.5f, 0.5f}, {0, 50}, {410, 210},
           "We show ads to keep Colorbook free. With your consent our partners may use data from "
           "this device to choose ads that suit you. You can play either way.",
           24, kUiSoftInk);
    Ref<ConsentFormPanel> formRef(formPanel);
    UiTextButton(w, formCard, "ConsentButton", {0, -110}, {380, 76}, "CONSENT", kUiButton, kUiInk, [formRef] {
        if (ConsentFormPanel* p = formRef.get()) p->Answer(true);
    });
    UiTextButton(w, formCard, "DoNotConsentButton", {0, -200}, {380, 66}, "DO NOT CONSENT", kUiQuiet, kUiInk,
                 [formRef] {
                     if (ConsentFormPanel* p = formRef.get()) p->Answer(false);
                 });
    form->SetActive(false);
    formPanel->form = form;
}

GameObject* AgeNotice(World& w, GameObject* canvas, Animator* anim) {
    // The age and ads notice: off until the consent flow ends.
    GameObject* notice = UiStretched(w, canvas, "AdsAgeConsent");
    auto* age = notice->AddComponent<AdsAgeConsent>();
    GameObject* noticeCard = Card(w, notice, {470, 500});
    UiText(w, noticeCard, "Title", {0.5f, 0.5f}, {0, 192}, {420, 60}, "Before you play", 38, kUiInk);
    UiText(w, noticeCard, "Message", {0.5f, 0.5f}, {0, 60}, {410, 200},
           "Colorbook is free to play and shows ads. By tapping Accept you confirm that you are old "
           "enough to agree to this in your country, and that ads may be shown to you.",
           24, kUiSoftInk);
    UiTextButton(w, noticeCard, "AcceptButton", {0, -105}, {380, 76}, "ACCEPT", kUiButton, kUiInk,
                 UiCall(age, &AdsAgeConsent::AcceptAdsConsent));
    UiTextButton(w, noticeCard, "PrivacyButton", {0, -190}, {380, 60}, "PRIVACY POLICY", kUiQuiet, kUiInk,
                 UiCall(age, &AdsAgeConsent::PrivacyPolicy));
    // The ad facade's object (built before the splash, inactive): switched on by the notice.
    age->AdsManager = AdsManager::facadeObject;
    age->splashAnimator = anim;
    notice->SetActive(false);

    return notice;
}

}  // namespace

void BuildSplashScene(World& w) {
    SplashServices(w);
    GameObject* canvas = w.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    SplashArt art = SplashPictures(w, canvas);
    Image* fill = SplashLoader(w, canvas, art);
    Animator* anim = SplashAnimation(w, canvas, art, fill);
    ConsentForm(w, canvas);
    GameObject* notice = AgeNotice(w, canvas, anim);

    // The connectivity gate, for the whole run (it watches only when the remote switch says so).
    if (!NoInternetHandler::instance) BuildNoInternetGate(w);

    // The consent flow runs first and ends by switching the notice on.
    auto* ump = w.CreateObject("UmpManager1")->AddComponent<UmpManager1>();
    ump->AgeConsentPanel = notice;
    ump->checkUrl = GameSettings::Current().consentCheckUrl;
}

}  // namespace cb
