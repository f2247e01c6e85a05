#include "platform/services/VibrationDesktop.h"

#include "engine/core/Log.h"

namespace cb {

void VibrationDesktop::Init() {
    if (initialised_) return;
    initialised_ = true;
    Log::Info(driver_ ? "Vibration: haptic device ready" : "Vibration: no vibration motor, requests are logged");
}

void VibrationDesktop::Play(const std::vector<long>& pattern, const std::string& what) {
    if (driver_ && driver_(pattern)) {
        requests_.push_back("haptic: " + what);
        return;
    }
    std::string line = "Vibrate " + what;
    requests_.push_back(line);
    Log::Info(line);
}

void VibrationDesktop::Vibrate(long milliseconds) {
    if (milliseconds <= 0) return;
    Play({0, milliseconds}, std::to_string(milliseconds) + " ms");
}

void VibrationDesktop::Vibrate(const std::vector<long>& pattern, int repeat) {
    if (pattern.empty()) return;
    // A repeating pattern would buzz until cancelled; the game only plays patterns once and a
    // desktop has no cancel to offer, so it plays once here too.
    std::string what = "pattern";
    for (size_t i = 0; i < pattern.size(); ++i) {
        what.push_back(i ? ',' : ' ');
        what.append(std::to_string(pattern[i]));
    }
    if (repeat >= 0) what += " (once; repeat ignored)";
    Play(pattern, what);
}

}  // namespace cb
