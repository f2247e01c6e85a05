/*
 * Builds nested JSON text from a list of strings and sends it to the AppMetrica SDK as a named
 * event. The pointer overload drops null and forwards to the reference one, which logs the event
 * before looking up the SDK, so the log line appears even when none is installed.
 * GetJsonFromParams refills one shared buffer on each call and returns a copy.
 */
#include "game/services/AppmetricaAnalytics.h"

#include <exception>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/AnalyticsServices.h"

namespace cb {
namespace {

void AppendQuoted(std::string& out, const std::string& element) {
    // Bytes that are not UTF-8 are replaced rather than failing the whole event.
    out += nlohmann::json(element).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

const char* AppmetricaAnalytics::ToString(AnalyticsType type) {
    switch (type) {
        case Extras: return "Extras";
        case GameData: return "GameData";
    }
    // Reached only by a value cast from outside the enum.
    return "Extras";
}

void AppmetricaAnalytics::ReportCustomEvent(AnalyticsType type, const std::vector<std::string>* data) {
    if (IsNullOrEmpty(data)) return;
    ReportCustomEvent(type, *data);
}

void AppmetricaAnalytics::ReportCustomEvent(AnalyticsType type, const std::vector<std::string>& data) {
    if (IsNullOrEmpty(data)) return;
    // The guard covers building and logging the text as well as the SDK call.
    try {
        Log::Info(std::string("App Metrica LogEvent: ") + ToString(type) + ", " + GetJsonFromParams(data));
        if (IAppMetricaSdk* sdk = AnalyticsServices::GetAppMetrica())
            sdk->ReportEvent(ToString(type), GetJsonFromParams(data));
    } catch (const std::exception& e) {
        Log::Error(std::string("App Metrica Custom event: ") + e.what());
    }
}

std::string AppmetricaAnalytics::GetJsonFromParams(const std::vector<std::string>& data) {
    stringBuilder.clear();
    if (data.empty()) return stringBuilder;
    for (size_t i = 0; i + 1 < data.size(); ++i) {
        stringBuilder += '{';
        AppendQuoted(stringBuilder, data[i]);
        stringBuilder += ':';
    }
    AppendQuoted(stringBuilder, data.back());
    // One brace closes each key opened above: three elements open two objects and so need two.
    stringBuilder.append(data.size() - 1, '}');
    return stringBuilder;
}

bool AppmetricaAnalytics::IsNullOrEmpty(const std::vector<std::string>* value) { return !value || value->empty(); }

}  // namespace cb
