#pragma once
// The addresses and keys the game is configured with rather than built with: the privacy-policy
// page, the connectivity probe, the ad unit identifiers and the SDK keys, and two switches of
// the ad facade. The defaults are safe placeholders (no real key ships in the code); a release
// puts its values into settings.json in the data folder:
//
//   {"privacyPolicyUrl": "https://...", "maxSdkKey": "...", "admobRewardedAdId": "...",
//    "testAds": false, "stopAds": false}
//
// "testAds" switches both ad stacks to their test units; "stopAds" keeps the first stack from
// loading. Whether the first stack may load at all comes from the remote configuration
// ("LED_Reward", docs/remote-config.md).
//
// Members are texts, except the switches (disableLogger and the two of the ad facade), which
// are true or false.
// Unknown members are ignored and a value of the wrong type keeps the default, each with a log
// line that names the member but never its value, as some of them are secrets. Main thread only.
#include <string>

namespace cb {

struct GameSettings {
    std::string privacyPolicyUrl = "https://example.com/colorbook/privacy";
    // The connectivity gate's probe (a GET every few seconds while the gate watches).
    std::string connectivityCheckUrl = "https://www.google.com/generate_204";
    // The consent flow's network check (one HEAD request at start).
    std::string consentCheckUrl = "https://www.google.com/generate_204";
    // The remote configuration (docs/remote-config.md); empty: no network, the stored mirrors stand.
    std::string remoteConfigUrl;
    // Switches the log off for the run (true/false). Off by default: the log is how players'
    // problems reach us.
    bool disableLogger = false;
    // First ad stack (AdMob).
    std::string admobAppId;
    std::string admobRewardedAdId;
    // The network's public test unit, used when test ads are switched on.
    std::string admobTestRewardedAdId = "ca-app-pub-3940256099942544/5224354917";
    // Second ad stack (AppLovin MAX).
    std::string maxSdkKey;
    std::string maxRewardedAdId;
    // A fixed unit of our own for test ads on the second stack.
    std::string maxTestRewardedAdId = "colorbook-test-rewarded";
    // Analytics SDKs.
    std::string appMetricaApiKey;
    std::string gameAnalyticsGameKey;
    std::string gameAnalyticsSecretKey;
    std::string adjustAppToken;
    // Who draws the frames when the command line does not say: "gpu" or "cpu"; empty: the GPU in
    // a window when there is one, the software rasteriser headless.
    std::string renderer;
    // Ad facade switches.
    bool testAds = false;
    bool stopAds = false;

    // The settings of this run.
    static GameSettings& Current();
    // Back to the defaults, then the members of <dataDir>/settings.json over them. A missing file
    // is normal (the defaults stand); a broken one is logged and ignored. Returns false only for
    // a file that exists but could not be used.
    static bool Load(const std::string& dataDir);
    // The same from JSON text (tests, and Load itself); `origin` names it in log lines.
    static bool LoadFromText(const std::string& text, const std::string& origin);
    static void Reset();

    static constexpr const char* kFileName = "settings.json";
};

}  // namespace cb
