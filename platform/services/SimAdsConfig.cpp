/*
 * Builds the settings of the two simulated ad networks out of JSON, starting from the defaults and
 * replacing only values that pass their checks. Load picks the path, reads the whole file and
 * hands the text to FromText, which sends each section to its own reader function. Those go
 * through Reader, which leaves the target untouched and logs a warning when a value is refused, so
 * one bad member doesn't affect the others.
 */
#include "platform/services/SimAdsConfig.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "engine/core/Log.h"

namespace cb {
namespace {

using nlohmann::json;

// Keeps only a reference to the origin text, so a Reader must not outlive the string it was made
// from.
struct Reader {
    const std::string& origin;

    void Warn(const std::string& where, const std::string& why) {
        Log::Warning("Ads config: \"" + where + "\" in " + origin + " " + why + "; the default stays");
    }
    // Both bounds are allowed values. With bounds 0 and 1, a fillRate of 1 is taken, while 1.5 is
    // logged and the field keeps what it held.
    void Number(const json& obj, const std::string& section, const char* key, double& out, double lo, double hi) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        std::string where = section + "." + key;
        if (!it->is_number()) return Warn(where, "is not a number");
        double v = it->get<double>();
        // Written as a negated "inside" test so that a NaN, which fails every comparison, is
        // refused too.
        if (!(v >= lo && v <= hi)) return Warn(where, "is out of range");
        out = v;
    }
    // The JSON type decides, not the value: 1500 is accepted, but 1500.0 is parsed as a
    // floating-point number and refused. Zero is allowed.
    void Integer(const json& obj, const std::string& section, const char* key, int64_t& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        std::string where = section + "." + key;
        if (!it->is_number_integer()) return Warn(where, "is not a whole number");
        int64_t v = it->get<int64_t>();
        if (v < 0) return Warn(where, "is negative");
        out = v;
    }
    void Text(const json& obj, const std::string& section, const char* key, std::string& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        if (!it->is_string()) return Warn(section + "." + key, "is not a string");
        out = it->get<std::string>();
    }
    // Only logs; nothing is changed. The names come from the file, not from this code, so they go
    // through Printable before reaching the log.
    void Unknown(const json& obj, const std::string& section, const std::vector<const char*>& known) {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool found = false;
            for (const char* k : known) found = found || it.key() == k;
            if (!found)
                Log::Warning("Ads config: " + origin + " has an unknown member \"" +
                             Log::Printable((section.empty() ? "" : section + ".") + it.key()) + "\"; ignored");
        }
    }
};

// One day in seconds, 86400. The expiry limits below are thirty times that, 2592000 seconds.
constexpr double kLongest = 24 * 3600.0;

void ReadAdmob(Reader& r, const json& o, SimAdmobConfig& c) {
    r.Number(o, "admob", "initDelay", c.initDelay, 0, kLongest);
    r.Number(o, "admob", "loadDelay", c.loadDelay, 0, kLongest);
    r.Number(o, "admob", "fillRate", c.fillRate, 0, 1);
    r.Number(o, "admob", "noAnswerRate", c.noAnswerRate, 0, 1);
    r.Number(o, "admob", "showFailureRate", c.showFailureRate, 0, 1);
    r.Number(o, "admob", "videoLength", c.videoLength, 0, 600);
    r.Number(o, "admob", "expiry", c.expiry, 0, 30 * kLongest);
    r.Integer(o, "admob", "valueMicros", c.valueMicros);
    r.Text(o, "admob", "currency", c.currency);
    r.Text(o, "admob", "network", c.network);
    // This list must match the members read above: one that is read but not listed would take
    // effect and still be logged as ignored.
    r.Unknown(o, "admob",
              {"initDelay", "loadDelay", "fillRate", "noAnswerRate", "showFailureRate", "videoLength", "expiry",
               "valueMicros", "currency", "network"});
}

void ReadMax(Reader& r, const json& o, SimMaxConfig& c) {
    r.Number(o, "max", "initDelay", c.initDelay, 0, kLongest);
    r.Number(o, "max", "loadDelay", c.loadDelay, 0, kLongest);
    r.Number(o, "max", "fillRate", c.fillRate, 0, 1);
    r.Number(o, "max", "showFailureRate", c.showFailureRate, 0, 1);
    r.Number(o, "max", "videoLength", c.videoLength, 0, 600);
    r.Number(o, "max", "expiry", c.expiry, 0, 30 * kLongest);
    r.Number(o, "max", "revenue", c.revenue, 0, 1e6);
    r.Text(o, "max", "network", c.network);
    r.Text(o, "max", "networkPlacement", c.networkPlacement);
    r.Text(o, "max", "placement", c.placement);
    r.Text(o, "max", "creativeId", c.creativeId);
    r.Text(o, "max", "precision", c.precision);
    // As in ReadAdmob, a member added above has to be added here too.
    r.Unknown(o, "max",
              {"initDelay", "loadDelay", "fillRate", "showFailureRate", "videoLength", "expiry", "revenue", "network",
               "networkPlacement", "placement", "creativeId", "precision"});
}

}  // namespace

// Always returns a usable configuration: text that can't be used gives the plain defaults, and a
// partly bad object gives the defaults with its good members applied.
SimAdsConfig SimAdsConfig::FromText(const std::string& text, const std::string& origin) {
    SimAdsConfig c;
    // The false turns parse exceptions off, so malformed text comes back as a discarded value,
    // tested next.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error("Ads config: " + origin + " is not a JSON object; the default ad networks stand");
        return c;
    }
    Reader r{origin};
    // A section that is absent is skipped in silence, and one of the wrong type doesn't stop the
    // other from being read.
    for (const char* section : {"admob", "max"}) {
        auto it = j.find(section);
        if (it == j.end()) continue;
        if (!it->is_object()) {
            Log::Warning("Ads config: \"" + std::string(section) + "\" in " + origin +
                         " is not an object; its defaults stay");
            continue;
        }
        // Wrapped in std::string so that the characters are compared, not the pointers.
        if (std::string(section) == "admob") ReadAdmob(r, *it, c.admob);
        else ReadMax(r, *it, c.max);
    }
    if (auto it = j.find("reachable"); it != j.end()) {
        if (it->is_boolean()) c.reachable = it->get<bool>();
        else r.Warn("reachable", "is not true or false");
    }
    // The empty section name makes the log show a top-level member without a leading dot.
    r.Unknown(j, "", {"admob", "max", "reachable"});
    return c;
}

SimAdsConfig SimAdsConfig::Load(const std::string& dataDir, const std::string& file) {
    std::filesystem::path path =
        file.empty() ? std::filesystem::path(dataDir) / kFileName : std::filesystem::path(file);
    std::error_code ec;
    // Only the default path may be missing without a log line. A file that was asked for by name
    // falls through to the open below and is logged as an error there. The error_code overload
    // reports a failed lookup as false instead of throwing.
    if (file.empty() && !std::filesystem::exists(path, ec)) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Ads config: cannot read " + path.string() + "; the default ad networks stand");
        return {};
    }
    std::stringstream ss;
    ss << in.rdbuf();
    SimAdsConfig c = FromText(ss.str(), path.string());
    Log::Info("Ads config: read " + path.string());
    return c;
}

}  // namespace cb
