/*
 * Fills one shared settings object from a JSON file laid over the defaults built into the struct.
 * Two tables tie JSON member names to fields through pointers to members, and LoadFromText looks
 * each key up in them and checks its type before writing. Load resets the object first, so nothing
 * from an earlier load remains. LoadFromText alone does not reset: a member it skips or does not
 * find keeps its current value.
 */
#include "game/services/GameSettings.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace cb {
namespace {

using Member = std::pair<const char*, std::string GameSettings::*>;
// A new text setting needs a row here as well as its field; without the row its key is reported as
// unknown and ignored.
const std::vector<Member>& Members() {
    static const std::vector<Member> members{
        {"privacyPolicyUrl", &GameSettings::privacyPolicyUrl},
        {"connectivityCheckUrl", &GameSettings::connectivityCheckUrl},
        {"consentCheckUrl", &GameSettings::consentCheckUrl},
        {"remoteConfigUrl", &GameSettings::remoteConfigUrl},
        {"admobAppId", &GameSettings::admobAppId},
        {"admobRewardedAdId", &GameSettings::admobRewardedAdId},
        {"admobTestRewardedAdId", &GameSettings::admobTestRewardedAdId},
        {"maxSdkKey", &GameSettings::maxSdkKey},
        {"maxRewardedAdId", &GameSettings::maxRewardedAdId},
        {"maxTestRewardedAdId", &GameSettings::maxTestRewardedAdId},
        {"appMetricaApiKey", &GameSettings::appMetricaApiKey},
        {"gameAnalyticsGameKey", &GameSettings::gameAnalyticsGameKey},
        {"gameAnalyticsSecretKey", &GameSettings::gameAnalyticsSecretKey},
        {"adjustAppToken", &GameSettings::adjustAppToken},
        {"renderer", &GameSettings::renderer},
    };
    return members;
}

using Switch = std::pair<const char*, bool GameSettings::*>;

// Searched before Members(), so a name in both tables would be handled as a switch.
const std::vector<Switch>& Switches() {
    static const std::vector<Switch> switches{
        {"disableLogger", &GameSettings::disableLogger},
        {"testAds", &GameSettings::testAds},
        {"stopAds", &GameSettings::stopAds},
    };
    return switches;
}

}  // namespace

GameSettings& GameSettings::Current() {
    static GameSettings settings;
    return settings;
}

// Assigns in place, so references obtained earlier from Current() stay valid and see the defaults.
void GameSettings::Reset() { Current() = GameSettings{}; }

bool GameSettings::LoadFromText(const std::string& text, const std::string& origin) {
    // The final false turns parse exceptions off; malformed or empty text gives a discarded value
    // instead. Nothing has been written yet, so a refused text changes no field.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error("Settings: " + origin + " is not a JSON object; the defaults stay");
        return false;
    }
    GameSettings& s = Current();
    for (auto it = j.begin(); it != j.end(); ++it) {
        const Switch* sw = nullptr;
        for (const Switch& m : Switches())
            if (it.key() == m.first) sw = &m;
        if (sw) {
            // Only JSON true and false count: {"testAds": 1} or {"testAds": "true"} leaves testAds
            // as it was.
            if (it->is_boolean()) s.*(sw->second) = it->get<bool>();
            else
                Log::Warning("Settings: \"" + it.key() + "\" in " + origin +
                             " is not true or false; the default stays");
            continue;
        }
        const Member* found = nullptr;
        for (const Member& m : Members())
            if (it.key() == m.first) found = &m;
        if (!found) {
            Log::Warning("Settings: " + origin + " has an unknown member \"" + Log::Printable(it.key(), 64) +
                         "\"; ignored");
            continue;
        }
        if (!it->is_string()) {
            Log::Warning("Settings: \"" + it.key() + "\" in " + origin + " is not a string; the default stays");
            continue;
        }
        // An empty string is accepted too and replaces a non-empty default.
        s.*(found->second) = it->get<std::string>();
    }
    return true;
}

bool GameSettings::Load(const std::string& dataDir) {
    Reset();
    std::filesystem::path path = std::filesystem::path(dataDir) / kFileName;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Settings: cannot read " + path.string() + "; the defaults stay");
        return false;
    }
    std::stringstream ss;
    // An empty file gives empty text, which LoadFromText refuses, so Load returns false for it.
    ss << in.rdbuf();
    bool ok = LoadFromText(ss.str(), path.string());
    if (ok) Log::Info("Settings: read " + path.string());
    return ok;
}

}  // namespace cb
