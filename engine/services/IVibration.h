#pragma once
// The device's vibration motor.
#include <vector>

namespace cb {

class IVibration {
public:
    virtual ~IVibration() = default;
    virtual void Init() = 0;
    // One vibration of `milliseconds` at the device's default strength.
    virtual void Vibrate(long milliseconds) = 0;
    // Alternating wait and vibrate times in milliseconds, starting with a wait; `repeat` is the
    // index to loop back to, -1 plays it once.
    virtual void Vibrate(const std::vector<long>& pattern, int repeat) = 0;
    // The Android API level, 0 anywhere else.
    virtual int AndroidVersion() const = 0;
};

}  // namespace cb
