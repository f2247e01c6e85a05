#pragma once
// Vibration on a desktop. Most machines have no motor: a request becomes one log line. Where the
// window backend found a haptic device (a game controller's rumble) it installs a driver here and
// the pattern is played on it instead.
#include <functional>
#include <string>
#include <vector>

#include "engine/services/IVibration.h"

namespace cb {

class VibrationDesktop : public IVibration {
public:
    // Plays an on/off pattern (wait, buzz, wait, buzz ... in ms); false when it could not.
    using HapticDriver = std::function<bool(const std::vector<long>& pattern)>;
    void SetHapticDriver(HapticDriver driver) { driver_ = std::move(driver); }

    void Init() override;
    void Vibrate(long milliseconds) override;
    void Vibrate(const std::vector<long>& pattern, int repeat) override;
    int AndroidVersion() const override { return 0; }

    // Every request made so far, as the log line it wrote (or "haptic: ..." when a driver took it).
    const std::vector<std::string>& requests() const { return requests_; }

private:
    void Play(const std::vector<long>& pattern, const std::string& what);
    HapticDriver driver_;
    std::vector<std::string> requests_;
    bool initialised_ = false;
};

}  // namespace cb
