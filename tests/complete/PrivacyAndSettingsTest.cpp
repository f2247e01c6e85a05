// The privacy link: the configured address, opened by the desktop's opener without a shell, and
// only when it is an http or https address.
#include "game/services/BrowserOpener.h"
#include "game/services/GameSettings.h"
#include "platform/services/BrowserOpenerDesktop.h"
#include "tests/complete/CompletionFixture.h"

using namespace cb;
using namespace cb::testing;

namespace {

// Records what would have been started, instead of starting it.
struct SpawnRecorder {
    // One entry per start, each holding the whole argument list with the program name first.
    std::vector<std::vector<std::string>> calls;
    // What the spawner reports back; set it to false to play an opener that cannot start.
    bool succeed = true;
    // The returned function holds a pointer to this recorder, so the recorder must outlive the
    // opener it is given to. The tests declare it first for that reason.
    BrowserOpenerDesktop::Spawner spawner() {
        return [this](const std::vector<std::string>& argv) {
            calls.push_back(argv);
            return succeed;
        };
    }
};

class PrivacyAndSettingsTest : public CompletionFixture {
protected:
    // The registered service and the loaded settings are static and outlive a test, while the
    // opener is a local of the test body. Both are reset here so that the next test starts without
    // them.
    void TearDown() override {
        BrowserOpener::SetService(nullptr);
        GameSettings::Reset();
        CompletionFixture::TearDown();
    }
    // Replaces the file as a whole, and the temporary stream closes it by the end of the
    // statement. Nothing changes in the program until GameSettings::Load is called.
    void WriteSettings(const std::string& json) {
        std::ofstream(dir / "data" / GameSettings::kFileName, std::ios::binary) << json;
    }
};

}  // namespace

TEST_F(PrivacyAndSettingsTest, OnlyHttpAndHttpsAddressesReachTheOpenerAsOneArgument) {
    struct Case {
        const char* url;
        bool opened;
    };
    // The scheme is matched without regard to case, and the address is passed on exactly as
    // written. A missing host, a leading blank and a line break are each refused rather than
    // repaired. The "$(reboot)" address is accepted because no shell reads it: it must arrive as
    // plain text in the argument.
    for (Case c : {Case{"https://example.com/privacy", true}, Case{"http://example.com/p?a=1&b=2#top", true},
                   Case{"HTTPS://Example.com/Privacy", true}, Case{"https://example.com/a;rm -rf ~", false},
                   Case{"https://example.com/$(reboot)", true}, Case{"file:///etc/passwd", false},
                   Case{"javascript:alert(1)", false}, Case{"--help", false}, Case{"", false}, Case{"https://", false},
                   Case{"https:///path", false}, Case{"ftp://example.com", false}, Case{"example.com", false},
                   Case{"https://example.com/\nsecond", false}, Case{"  https://example.com", false}}) {
        SCOPED_TRACE(c.url);
        SpawnRecorder rec;
        BrowserOpenerDesktop opener(rec.spawner());
        // Cleared for each case, or the refusal logged for an earlier address would satisfy the
        // check for this one.
        logLines.clear();
        EXPECT_EQ(opener.OpenURL(c.url), c.opened);
        if (c.opened) {
            // An assertion, not an expectation, because the next line indexes the first call.
            ASSERT_EQ(rec.calls.size(), 1u);
            EXPECT_EQ(rec.calls[0], (std::vector<std::string>{"xdg-open", c.url})) << "the address is one argument";
        } else {
            EXPECT_TRUE(rec.calls.empty());
            EXPECT_TRUE(Logged("Browser: refused to open")) << "a refusal is logged";
        }
    }
}

TEST_F(PrivacyAndSettingsTest, AnOpenerThatCannotStartIsReportedAndARealSpawnOfAMissingProgramFails) {
    SpawnRecorder rec;
    // The address itself is acceptable, so the false result can only come from the failed start.
    rec.succeed = false;
    BrowserOpenerDesktop opener(rec.spawner());
    EXPECT_FALSE(opener.OpenURL("https://example.com"));
    EXPECT_TRUE(Logged("Browser: could not start xdg-open"));
    // The real spawner with a program that does not exist: no shell to fall back on.
    EXPECT_FALSE(BrowserOpenerDesktop::SpawnDetached({"colorbook-no-such-opener-7f3a", "https://example.com"}));
}

TEST_F(PrivacyAndSettingsTest, PrivacyButtonOpensTheConfiguredAddress) {
    SpawnRecorder rec;
    BrowserOpenerDesktop opener(rec.spawner());
    BrowserOpener::SetService(&opener);
    GameSettings::Reset();
    Run("Gameplay");
    lm()->OpenSettingPanel();
    Press("Canvas/SettingPanel/PrivacyButton");
    ASSERT_EQ(rec.calls.size(), 1u);
    // Index 1 is the address; index 0 is the program.
    EXPECT_EQ(rec.calls[0][1], GameSettings{}.privacyPolicyUrl);

    WriteSettings(R"({"privacyPolicyUrl": "https://colorbook.example.org/privacy.html"})");
    ASSERT_TRUE(GameSettings::Load((dir / "data").string()));
    logLines.clear();
    // The scene is not run again after the load, so this press shows that the button looks up the
    // address when pressed and keeps no copy from the start of the scene.
    Press("Canvas/SettingPanel/PrivacyButton");
    ASSERT_EQ(rec.calls.size(), 2u);
    EXPECT_EQ(rec.calls[1][1], "https://colorbook.example.org/privacy.html");
    EXPECT_FALSE(Logged("colorbook.example.org")) << "a settings value stays out of the log";

    // A configured address of another kind is refused like any other.
    WriteSettings(R"({"privacyPolicyUrl": "file:///home"})");
    ASSERT_TRUE(GameSettings::Load((dir / "data").string()));
    Press("Canvas/SettingPanel/PrivacyButton");
    // Still two calls: the refused press started nothing.
    EXPECT_EQ(rec.calls.size(), 2u);
}

TEST_F(PrivacyAndSettingsTest, SettingsFileOverridesKnownStringsAndKeepsSecretsOutOfTheLog) {
    EXPECT_TRUE(GameSettings::Load((dir / "data").string())) << "no file: the defaults";
    EXPECT_TRUE(GameSettings::Current().maxSdkKey.empty()) << "no key is built in";

    WriteSettings(R"({"maxSdkKey": "s3cr3t-key", "admobRewardedAdId": 42, "colour": "blue",
                      "connectivityCheckUrl": "https://probe.example.net/204"})");
    logLines.clear();
    // A member of the wrong type or with an unknown name does not fail the load. Each is skipped
    // and named in the log, and the good members beside it still take effect.
    ASSERT_TRUE(GameSettings::Load((dir / "data").string()));
    const GameSettings& s = GameSettings::Current();
    EXPECT_EQ(s.maxSdkKey, "s3cr3t-key");
    EXPECT_EQ(s.connectivityCheckUrl, "https://probe.example.net/204");
    EXPECT_TRUE(s.admobRewardedAdId.empty()) << "a value of the wrong type keeps the default";
    EXPECT_TRUE(Logged("\"admobRewardedAdId\""));
    EXPECT_TRUE(Logged("\"colour\""));
    EXPECT_FALSE(Logged("s3cr3t")) << "values never reach the log";

    // A member name is outside text too: no escape sequence or line break reaches the log, and
    // a long one is cut.
    WriteSettings("{\"\\u001b[31mred\\nline\": 1, \"" + std::string(5000, 'k') + "\": 2}");
    logLines.clear();
    ASSERT_TRUE(GameSettings::Load((dir / "data").string()));
    // The JSON escapes decode to a real escape character and a real line break, and the log must
    // show both as printable hex text. The 5000 letter name has to be cut for its line to stay
    // under 300 characters.
    EXPECT_TRUE(Logged("\\x1b[31mred\\x0aline"));
    for (const std::string& l : logLines.snapshot()) {
        EXPECT_EQ(l.find('\x1b'), std::string::npos);
        EXPECT_LT(l.size(), 300u);
    }

    WriteSettings("{ not json");
    EXPECT_FALSE(GameSettings::Load((dir / "data").string()));
    // Reset is not called anywhere in this test, so the key loaded earlier being gone shows that
    // loading does not merge over older values.
    EXPECT_TRUE(GameSettings::Current().maxSdkKey.empty()) << "a broken file leaves the defaults";
    EXPECT_EQ(GameSettings::Current().privacyPolicyUrl, GameSettings{}.privacyPolicyUrl);
}
