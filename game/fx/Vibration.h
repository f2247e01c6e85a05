#pragma once
// The device's vibration motor, behind an interface the platform fills in. The game asks for two
// things: one buzz of N milliseconds at the default strength, and a fixed double pulse for the
// outline. Both go only while the player's vibration switch ("VibrationValue") reads 1. With no
// service installed nothing happens.
#include <vector>

#include "engine/services/Services.h"

namespace cb {

class Vibration {
public:
    // Wait 0, buzz 50, pause 50, buzz 50.
    static inline const std::vector<long> kDoublePulse{0, 50, 50, 50};

    // The installer keeps the service alive until it installs nullptr.
    static void SetService(IVibration* service) { Services::vibration = service; }
    static IVibration* Service() { return Services::vibration; }

    // The player's switch.
    static bool Allowed();
    static void Init();
    static void Vibrate(long milliseconds);
    static void VibrateDoublePulse();
    static int AndroidVersion();
};

}  // namespace cb
