#pragma once
// The device's vibration motor, behind an interface the platform fills in. The game asks for two
// things: one buzz of N milliseconds at the default strength, and a fixed double pulse for the
// outline. Both go only while the player's vibration switch ("VibrationValue") reads 1. With no
// service installed nothing happens.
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

class Vibration {
public:
    // Wait 0, buzz 50, pause 50, buzz 50.
    static inline const std::vector<long> kDoublePulse{0, 50, 50, 50};

    // The installer keeps the service alive until it installs nullptr.
    static void SetService(IVibration* service) { service_ = service; }
    static IVibration* Service() { return service_; }

    // The player's switch.
    static bool Allowed();
    static void Init();
    static void Vibrate(long milliseconds);
    static void VibrateDoublePulse();
    static int AndroidVersion();

private:
    static inline IVibration* service_ = nullptr;
};

}  // namespace cb
