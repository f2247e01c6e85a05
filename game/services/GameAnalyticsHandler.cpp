/*
 * Forwards progression, design and error events to the GameAnalytics SDK, looked up anew on each
 * call, so events are dropped while none is installed. Awake claims the shared instance, OnEnable
 * initialises the SDK and OnDestroy gives the instance up. Progression and design strings have
 * their spaces replaced first, while error messages go out as given.
 */
#include "game/services/GameAnalyticsHandler.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/AnalyticsServices.h"

namespace cb {
namespace {

void SpacesToUnderscores(std::string& s) { std::replace(s.begin(), s.end(), ' ', '_'); }

// Explicit ASCII ranges do not depend on the locale, and the bytes of accented UTF-8 letters fail
// them.
bool IsPlainWordCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

GameAnalyticsHandler::GameAnalyticsHandler()
    : reservedKeywords{"event_category", "event_action",   "event_label",  "event_value", "transaction_id",
                       "affiliation",    "value",          "currency",     "tax",         "shipping",
                       "coupon",         "item_name",      "item_id",      "item_brand",  "item_category",
                       "item_variant",   "item_list_name", "item_list_id", "index"} {}

void GameAnalyticsHandler::Awake() {
    // A duplicate stops here, so its object is not kept across scene loads.
    if (instance) return;
    instance = this;
    world().DontDestroyOnLoad(gameObject());
}

void GameAnalyticsHandler::OnEnable() { InitializeGameAnalytics(); }

void GameAnalyticsHandler::OnDestroy() {
    // Only the handler that holds the instance clears it; destroying a duplicate changes nothing.
    if (instance == this) instance = nullptr;
}

void GameAnalyticsHandler::InitializeGameAnalytics() {
    if (IGameAnalyticsSdk* sdk = AnalyticsServices::GetGameAnalytics()) sdk->Initialize();
}

void GameAnalyticsHandler::LogProgressionEvent(GAProgressionStatus status, std::string progression01,
                                               std::optional<std::string> progression02,
                                               std::optional<std::string> progression03, int score) {
    SpacesToUnderscores(progression01);
    if (progression02) SpacesToUnderscores(*progression02);
    if (progression03) SpacesToUnderscores(*progression03);
    IGameAnalyticsSdk* sdk = AnalyticsServices::GetGameAnalytics();
    // Zero is a real score and takes the other branch.
    if (score < 0) {
        if (sdk) sdk->AddProgressionEvent(status, progression01, progression02, progression03, std::nullopt);
        Log::Info(std::string("GameAnalytic LogEvent: ") + ToString(status) + ", " + progression01);
    } else if (sdk) {
        sdk->AddProgressionEvent(status, progression01, progression02, progression03, score);
    }
}

void GameAnalyticsHandler::LogDesignEvent(std::string eventId, float value) {
    SpacesToUnderscores(eventId);
    if (!IsValidEventName(eventId)) return;
    // A value of 0 is still sent as a value.
    if (IGameAnalyticsSdk* sdk = AnalyticsServices::GetGameAnalytics())
        sdk->AddDesignEvent(eventId, value >= 0 ? std::optional<float>(value) : std::nullopt);
}

void GameAnalyticsHandler::LogErrorEvent(GAErrorSeverity severity, const std::string& message) {
    if (IGameAnalyticsSdk* sdk = AnalyticsServices::GetGameAnalytics()) sdk->AddErrorEvent(severity, message);
}

bool GameAnalyticsHandler::IsValidEventName(std::string eventName) {
    // The name is compared as given, before any replacement and with its case: "value" is refused
    // here, "Value" is not.
    if (reservedKeywords.count(eventName)) {
        Log::Error("Event name '" + eventName + "' is a reserved keyword and cannot be used.");
        return false;
    }
    // Working on a copy keeps the caller's spelling for the error message. "level 1" passes as
    // "level_1", while "level-1" is refused.
    std::string name = eventName;
    SpacesToUnderscores(name);
    if (!std::all_of(name.begin(), name.end(), IsPlainWordCharacter)) {
        Log::Error("Event name '" + eventName +
                   "' contains invalid characters. Only alphanumeric characters and underscores are allowed.");
        return false;
    }
    return true;
}

}  // namespace cb
