#pragma once
// How the two simulated ad networks behave, read from ads.json in the data folder or from the
// file given with --ads. Every member is optional; the defaults serve a video from each network
// a little while after start, so the game's rewarded buttons work out of the box.
//
//   {
//     "admob": {"initDelay": 0.5, "loadDelay": 1.0, "fillRate": 1.0, "noAnswerRate": 0.0,
//               "showFailureRate": 0.0, "videoLength": 6.0, "expiry": 3600,
//               "valueMicros": 1500, "currency": "EUR", "network": "AdMob"},
//     "max":   {"initDelay": 0.8, "loadDelay": 0.5, "fillRate": 1.0, "showFailureRate": 0.0,
//               "videoLength": 6.0, "expiry": 3600, "revenue": 0.0021, "network": "AppLovin",
//               "networkPlacement": "rewarded_main", "placement": "", "creativeId": "sim-creative-1",
//               "precision": "exact"},
//     "reachable": true
//   }
//
// Times are seconds; rates are chances from 0 to 1. A file that is not JSON, or a member of the
// wrong type or out of range, is a log line naming it, and its default stands; the game starts
// either way. See docs/ads.md.
#include <cstdint>
#include <string>

namespace cb {

struct SimAdmobConfig {
    double initDelay = 0.5;
    double loadDelay = 1.0;
    double fillRate = 1.0;
    double noAnswerRate = 0.0;  // a load answered with neither a video nor an error
    double showFailureRate = 0.0;
    double videoLength = 6.0;
    double expiry = 3600;  // seconds a loaded video stays showable
    int64_t valueMicros = 1500;
    std::string currency = "EUR";
    std::string network = "AdMob";
};

struct SimMaxConfig {
    double initDelay = 0.8;
    double loadDelay = 0.5;
    double fillRate = 1.0;
    double showFailureRate = 0.0;
    double videoLength = 6.0;
    double expiry = 3600;
    double revenue = 0.0021;  // US dollars per video
    std::string network = "AppLovin";
    std::string networkPlacement = "rewarded_main";
    std::string placement;
    std::string creativeId = "sim-creative-1";
    std::string precision = "exact";
};

struct SimAdsConfig {
    SimAdmobConfig admob;
    SimMaxConfig max;
    bool reachable = true;

    static constexpr const char* kFileName = "ads.json";
    // `file` when given (--ads), else <dataDir>/ads.json; a missing data-folder file is normal.
    static SimAdsConfig Load(const std::string& dataDir, const std::string& file);
    // `origin` names the text in log lines.
    static SimAdsConfig FromText(const std::string& text, const std::string& origin);
};

}  // namespace cb
