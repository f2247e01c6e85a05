/*
 * Hands ready-made event names and values to the analytics services, keeping no queue of its own.
 * The service objects are looked up at each call, so an event sent while its object is null is
 * dropped, not held for later. Only SendEvent logs such a drop.
 */
#include "game/vocab/Events.h"

#include <optional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/AnalyticsServices.h"
#include "game/services/AppmetricaAnalytics.h"
#include "game/services/GameAnalyticsHandler.h"
#include "game/services/InitializeFirebase_CB.h"

namespace cb::events {

void SendEvent(const std::string& name) {
    if (InitializeFirebase_CB::_Instance) InitializeFirebase_CB::_Instance->LogFirebaseEvent(name);
    else Log::Info("No analytics to send " + name + " to");
}

void SendGameData(const std::string& key, const std::string& value) {
    // Key first, then value: skipping level 5 passes {"Level_5", "Skip"}.
    AppmetricaAnalytics::ReportCustomEvent(AppmetricaAnalytics::GameData, std::vector<std::string>{key, value});
}

void SendProgressionStart(const std::string& level) {
    // The level text is the only level detail passed; the two nullopt arguments leave the finer
    // ones unset.
    if (GameAnalyticsHandler::instance)
        GameAnalyticsHandler::instance->LogProgressionEvent(GAProgressionStatus::Start, level, std::nullopt,
                                                            std::nullopt, -1);
}

void SendProgressionComplete(const std::string& level) {
    if (GameAnalyticsHandler::instance)
        GameAnalyticsHandler::instance->LogProgressionEvent(GAProgressionStatus::Complete, level, std::nullopt,
                                                            std::nullopt, -1);
}

void SendDirect(const std::string& name) {
    // Does not depend on InitializeFirebase_CB::_Instance, only on GetFirebase returning an SDK.
    if (IFirebaseAnalyticsSdk* sdk = AnalyticsServices::GetFirebase()) sdk->LogEvent(name);
}

void SendDirect(const std::string& name, const std::string& parameter, const std::string& value) {
    if (IFirebaseAnalyticsSdk* sdk = AnalyticsServices::GetFirebase())
        sdk->LogEventWithParameter(name, parameter, value);
}

}  // namespace cb::events
