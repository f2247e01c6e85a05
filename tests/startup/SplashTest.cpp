/*
 * Plays the splash from its first frame to the change of scene, with a simulated consent service
 * and a loopback server for the connection check. The consent flow has to end first; then the age
 * notice holds back both the ads object and the animation until it is accepted, or lets them go at
 * once when an earlier acceptance is stored. The end of the animation loads Gameplay. StartGame
 * sets all this up for the first two tests, while the third builds a bare handler by hand to look
 * at its choice of animation.
 */
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "game/ads/AdsManager.h"
#include "game/services/GameSettings.h"
#include "game/services/device/ResCheck.h"
#include "game/splash/AdsAgeConsent.h"
#include "game/splash/SplashHandler.h"
#include "game/splash/UmpManager1.h"
#include "platform/services/SimulatedConsent.h"
#include "scenes/SplashScene.h"
#include "tests/startup/StartupFixture.h"

namespace cb::test {
namespace {

class SplashTest : public StartupFixture {
protected:
    // Owns the service registered with Consent, which holds a raw pointer; unregister it before
    // replacing or resetting this.
    std::unique_ptr<SimulatedConsent> consent;

    void SetUp() override {
        StartupFixture::SetUp();
        server.Set("/204", {204, ""});
        // The settings are shared between tests, so they go back to their defaults before the
        // address is pointed at this test's server.
        GameSettings::Reset();
        GameSettings::Current().consentCheckUrl = server.Url("/204");
    }
    void TearDown() override {
        Consent::SetService(nullptr);
        consent.reset();
        // A static pointer into this test's world; left set, it would dangle in the next test.
        AdsManager::facadeObject = nullptr;
        GameSettings::Reset();
        StartupFixture::TearDown();
    }
    // One start of the game at the splash; "Gameplay" is an empty stand-in here.
    void StartGame() {
        // The old world goes first, while the consent service it used is still alive. Stored
        // settings survive this, so a test can prepare them beforehand.
        Restart();
        Consent::SetService(nullptr);
        SimulatedConsentConfig config;
        config.delaySeconds = 0.01;
        consent = std::make_unique<SimulatedConsent>(config);
        Consent::SetService(consent.get());
        world->RegisterScene("Splash", BuildSplashScene);
        world->RegisterScene("Gameplay", [](World& w) { w.CreateObject("Gameplay stand-in"); });
        // The ad facade's object stands in here, built inactive before the splash as the game does.
        GameObject* ads = world->CreateObject("AdsManager");
        // Keeps the object through the loading of the splash scene, where the notice has to find
        // and activate it.
        world->DontDestroyOnLoad(ads);
        ads->SetActive(false);
        AdsManager::facadeObject = ads;
        ASSERT_TRUE(world->LoadSceneNow("Splash"));
    }
    GameObject* Find(const std::string& path) { return world->Find(path); }
    bool NoticeUp() { return Find("Canvas/AdsAgeConsent")->activeSelf(); }
    Animator* SplashAnimator() { return Find("Canvas/SplashAnimation")->GetComponent<Animator>(); }
};

TEST_F(SplashTest, FirstStartHoldsOnTheNoticeUntilAcceptedThenPlaysIntoGameplay) {
    StartGame();
    Step();
    EXPECT_FALSE(NoticeUp());  // the consent flow runs first
    ASSERT_GE(StepUntil([&] { return UmpManager1::instance && UmpManager1::instance->ended(); }), 0);
    // Half a second of frames after the consent flow has ended: the splash must stay held, not
    // merely start late.
    Step(30);
    EXPECT_TRUE(NoticeUp());
    EXPECT_FALSE(Find("AdsManager")->activeSelf());
    EXPECT_FALSE(SplashAnimator()->isActiveAndEnabled());
    EXPECT_EQ(world->ActiveSceneName(), "Splash");
    EXPECT_FALSE(PlayerPrefs::HasKey("MaxAgeConsentValue"));

    // Called directly in place of a tap. The checks below run without a step between, so the
    // release must happen within this call.
    AdsAgeConsent::instance->AcceptAdsConsent();
    EXPECT_EQ(PlayerPrefs::GetInt("MaxAgeConsentValue"), 1);
    EXPECT_FALSE(NoticeUp());
    EXPECT_TRUE(Find("AdsManager")->activeSelf());
    EXPECT_TRUE(SplashAnimator()->isActiveAndEnabled());
    int frames = 0;
    // The limit of 400 frames makes a splash that never ends fail the test instead of hanging it.
    while (world->ActiveSceneName() == "Splash" && frames < 400) {
        Step();
        ++frames;
    }
    EXPECT_EQ(world->ActiveSceneName(), "Gameplay");
    // Two seconds at 60 frames a second are 120 frames; 116 to 124 pass.
    EXPECT_NEAR(frames, 2.0 * 60, 4);  // the animation's length
    EXPECT_EQ(PlayerPrefs::GetInt("CameFromSplash"), 1);
    EXPECT_TRUE(PlayerPrefs::HasKey("ConsentValue"));
    EXPECT_TRUE(PlayerPrefs::HasKey("FirstOpenTime"));
    EXPECT_TRUE(LoggedStarting("Processor Type: "));
}

TEST_F(SplashTest, LaterStartsPassTheNoticeAtOnce) {
    // Stored before StartGame, as if an earlier run had accepted the notice.
    PlayerPrefs::SetInt("MaxAgeConsentValue", 1);
    StartGame();
    ASSERT_GE(StepUntil([&] { return UmpManager1::instance && UmpManager1::instance->ended(); }), 0);
    Step();
    EXPECT_FALSE(NoticeUp());
    EXPECT_TRUE(AdsAgeConsent::instance->released());
    EXPECT_TRUE(Find("AdsManager")->activeSelf());
    EXPECT_TRUE(SplashAnimator()->isActiveAndEnabled());
}

TEST_F(SplashTest, TheAnimationFollowsTheScreenClassAndOnlyTheStartUpHandlerLoads) {
    struct Case {
        ResType screen;
        const char* state;
    };
    for (Case c : {Case{ResType::iphone6, "SplashAnim1"}, Case{ResType::tab, "SplashAnim2"},
                   Case{ResType::iphonex, "SplashAnim"}}) {
        Restart();
        world->RegisterScene("Gameplay", [](World& w) { w.CreateObject("Gameplay stand-in"); });
        auto* res = world->CreateObject("ResCheck")->AddComponent<ResCheck>();
        res->resType = c.screen;
        GameObject* g = world->CreateObject("SplashAnimation");
        auto* anim = g->AddComponent<Animator>();
        // All three states exist, so the one found playing was chosen by the handler from the
        // screen class.
        for (const char* s : {"SplashAnim", "SplashAnim1", "SplashAnim2"}) anim->AddState(s, 2, false, [](float) {});
        // Starts disabled, so finding it enabled after the step shows that the handler switched it
        // on.
        anim->SetEnabled(false);
        auto* handler = g->AddComponent<SplashHandler>();
        Step();
        EXPECT_TRUE(anim->enabled());
        EXPECT_EQ(anim->GetCurrentAnimatorStateInfo().name, c.state);
        handler->LoadGamePlay();  // not the start-up handler: nothing happens
        Step(2);
        EXPECT_EQ(world->Find("Gameplay stand-in"), nullptr);
        EXPECT_FALSE(PlayerPrefs::HasKey("CameFromSplash"));
    }
}

}  // namespace
}  // namespace cb::test
