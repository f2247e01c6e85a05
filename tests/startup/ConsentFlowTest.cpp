/*
 * Runs the consent flow of UmpManager1 from start to end against a simulated consent service and a
 * local web server. The flow first checks the network at checkUrl, then asks the service, shows a
 * form if one is needed, and ends by storing "ConsentValue" and switching on the notice. Start
 * builds these objects, and the tests then step the world until ended() is true. The last test
 * leaves the flow aside and reads the simulator's configuration alone.
 */
#include "engine/core/GameObject.h"
#include "game/splash/ConsentFormPanel.h"
#include "game/splash/UmpManager1.h"
#include "platform/services/SimulatedConsent.h"
#include "tests/startup/StartupFixture.h"

namespace cb::test {
namespace {

class ConsentFlowTest : public StartupFixture {
protected:
    std::unique_ptr<SimulatedConsent> consent;
    UmpManager1* ump = nullptr;
    ConsentFormPanel* form = nullptr;
    GameObject* notice = nullptr;

    void SetUp() override {
        StartupFixture::SetUp();
        server.Set("/204", {204, ""});
    }
    void TearDown() override {
        // Consent was given a plain pointer to the object that the unique_ptr owns, so the service
        // is detached before it is destroyed.
        Consent::SetService(nullptr);
        consent.reset();  // its threads end before the world goes
        StartupFixture::TearDown();
    }
    // The splash's part in the flow: the queue, the form's panel, the hidden notice.
    void Start(SimulatedConsentConfig config, const std::string& checkUrl, float timeout = 5) {
        // Replaces whatever delay the configuration holds, so that a simulated answer takes 10 ms.
        config.delaySeconds = 0.01;
        consent = std::make_unique<SimulatedConsent>(config);
        Consent::SetService(consent.get());
        World::BuildScope scope(*world);
        world->CreateObject("MainThreadDispatcher")->AddComponent<MainThreadDispatcher>();
        GameObject* holder = world->CreateObject("ConsentForm");
        form = holder->AddComponent<ConsentFormPanel>();
        GameObject* panel = world->CreateObject("Panel", holder);
        // Hidden from the start, so finding it active later proves that the flow has shown the
        // form.
        panel->SetActive(false);
        form->form = panel;
        notice = world->CreateObject("AdsAgeConsent");
        notice->SetActive(false);
        ump = world->CreateObject("UmpManager1")->AddComponent<UmpManager1>();
        ump->AgeConsentPanel = notice;
        ump->checkUrl = checkUrl;
        ump->checkTimeoutSeconds = timeout;
    }
};

SimulatedConsentConfig Config(const std::string& json) { return SimulatedConsentConfig::FromText(json, "test"); }

TEST_F(ConsentFlowTest, EveryOutcomeEndsAtTheNoticeWithItsValue) {
    struct Case {
        const char* config;
        int answer;  // the player's answer to a shown form: 1 consent, 0 decline, -1 no form expected
        int value;   // "ConsentValue"
        const char* line;
    };
    // The failures differ in their value. A failed info update ends with 1 even though consent is
    // required, while a form that fails to load or show then ends with 0. If consent is not
    // required, a failed load still ends with 1.
    const Case cases[] = {
        {"{}", -1, 1, "Consent is not required."},
        {R"({"consentRequired": true})", 1, 1, "Consent obtained."},
        {R"({"consentRequired": true})", 0, 0, "Consent is required and not yet obtained."},
        {R"({"consentRequired": true, "formAvailable": false})", -1, 0, "Consent is required and not yet obtained."},
        {R"({"consentRequired": true, "status": "obtained"})", -1, 1, "Consent obtained."},
        {R"({"status": "unknown"})", -1, 0, "Consent flow ended: ConsentValue 0"},
        {R"({"consentRequired": true, "updateError": "no route"})", -1, 1, "Consent info update error: no route"},
        {R"({"consentRequired": true, "loadError": "form gone"})", -1, 0, "Load consent form error: form gone"},
        {R"({"loadError": "form gone", "formAvailable": true})", -1, 1, "Load consent form error: form gone"},
        {R"({"consentRequired": true, "showError": "no window"})", -1, 0, "Show form error: no window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        PlayerPrefs::Close();
        ClearLines();
        // The first case uses the world from SetUp. Later ones take the previous run apart in the
        // order TearDown uses, service first and then the world, before Start builds anew.
        if (ump) {
            Consent::SetService(nullptr);
            consent.reset();
            Restart();
        }
        Start(Config(c.config), server.Url("/204"));
        if (c.answer >= 0) {
            // StepUntil must return zero or more; a negative result fails the test here rather
            // than at some later check.
            ASSERT_GE(StepUntil([&] { return form->showing(); }), 0);
            EXPECT_TRUE(form->form->activeInHierarchy());
            EXPECT_FALSE(notice->activeSelf());  // the notice waits for the answer
            form->Answer(c.answer == 1);
            // Answering hides the panel at once, with no frame in between.
            EXPECT_FALSE(form->form->activeInHierarchy());
        }
        ASSERT_GE(StepUntil([&] { return ump->ended(); }), 0);
        EXPECT_FALSE(form->showing());
        EXPECT_TRUE(notice->activeSelf());
        // The default of -1 tells a value that was never stored from a stored 0.
        EXPECT_EQ(PlayerPrefs::GetInt("ConsentValue", -1), c.value);
        EXPECT_TRUE(Logged(c.line));
        EXPECT_TRUE(Logged(" Internet is available."));
        // Each case has its own simulator, so the count starts at zero and shows that the service
        // was asked exactly once.
        EXPECT_EQ(consent->updates(), 1);
    }
}

TEST_F(ConsentFlowTest, WithoutNetworkTheServiceIsNeverAsked) {
    struct Case {
        std::string url;
        float timeout;
    };
    // The answer comes after 3 s, far beyond the 0.3 s time-out of the case that uses it.
    server.Set("/hang", {200, "", 3.0});
    const Case cases[] = {
        {"http://127.0.0.1:1/", 5},   // nobody listens
        {server.Url("/missing"), 5},  // an error status
        {server.Url("/hang"), 0.3f},  // airplane mode: the check gives up at its time-out
        {"", 5},                      // no address
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        PlayerPrefs::Close();
        ClearLines();
        if (ump) {
            Consent::SetService(nullptr);
            consent.reset();
            Restart();
        }
        Start(Config(R"({"consentRequired": true})"), c.url, c.timeout);
        auto began = std::chrono::steady_clock::now();
        ASSERT_GE(StepUntil([&] { return ump->ended(); }), 0);
        // Waiting for the slow answer would take 3 s and break this limit, so the flow must really
        // give up at its time-out.
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(2));
        EXPECT_TRUE(notice->activeSelf());
        // With no network the value is 0, unlike a failed info update, which ends with 1.
        EXPECT_EQ(PlayerPrefs::GetInt("ConsentValue", -1), 0);
        // The line says 404 in all four cases, also where there was no answer at all.
        EXPECT_TRUE(Logged(" No Internet connection. Error 404:"));
        EXPECT_TRUE(Logged("No interNet Method called."));
        EXPECT_EQ(consent->updates(), 0);
    }
    // The component's own default, the same 5 s that Start passes unless a test asks for something
    // else.
    EXPECT_FLOAT_EQ(UmpManager1().checkTimeoutSeconds, 5);
}

TEST_F(ConsentFlowTest, WithoutAConsentServiceTheFlowStillEnds) {
    Start(Config("{}"), server.Url("/204"));
    // Removed after the build but before the first frame, so the network check still succeeds and
    // the flow finds no service when it comes to ask.
    Consent::SetService(nullptr);
    ASSERT_GE(StepUntil([&] { return ump->ended(); }), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("ConsentValue", -1), 0);
    EXPECT_TRUE(Logged("Consent request failed: no consent service"));
}

TEST(ConsentConfigTest, ReadsItsFileWithoutThrowing) {
    // Switched off for the broken inputs below. The setting is static and would carry over to
    // later tests, so it is turned on again at the end.
    Log::SetEcho(false);
    struct Case {
        const char* text;
        bool required;
        bool hasUpdateError;
        double delay;
    };
    // A field with the wrong type, an unknown word or a negative delay falls back to its default,
    // as does text that is cut short, empty or not an object. The default delay is 0.3 s, so the
    // -1 in the second row comes out as 0.3.
    const Case cases[] = {
        {R"({"consentRequired": true, "updateError": "x", "delaySeconds": 1.5})", true, true, 1.5},
        {R"({"consentRequired": "yes", "status": "maybe", "delaySeconds": -1, "colour": 3})", false, false, 0.3},
        {R"({"updateError": null, "loadError": 7})", false, false, 0.3},
        {"[true]", false, false, 0.3},
        {"{\"consentRequired\": tr", false, false, 0.3},
        {"", false, false, 0.3},
    };
    for (const Case& c : cases) {
        auto cfg = SimulatedConsentConfig::FromText(c.text, "consent.json");
        EXPECT_EQ(cfg.consentRequired, c.required) << c.text;
        EXPECT_EQ(cfg.updateError.has_value(), c.hasUpdateError) << c.text;
        EXPECT_DOUBLE_EQ(cfg.delaySeconds, c.delay) << c.text;
    }
    // A file that does not exist gives a usable configuration too, with consent not required.
    auto missing = SimulatedConsentConfig::FromFile("/nonexistent/consent.json");
    EXPECT_FALSE(missing.consentRequired);
    Log::SetEcho(true);
}

}  // namespace
}  // namespace cb::test
