/*
 * Passes requests to the installed vibration service and does nothing without one; both buzz calls
 * also check the player's switch, while Init does not.
 */
#include "game/fx/Vibration.h"

#include "game/vocab/StoredKeys.h"

namespace cb {

bool Vibration::Allowed() { return keys::VibrationValue.Get() == 1; }

void Vibration::Init() {
    if (Services::vibration) Services::vibration->Init();
}

void Vibration::Vibrate(long milliseconds) {
    if (Services::vibration && milliseconds > 0 && Allowed()) Services::vibration->Vibrate(milliseconds);
}

void Vibration::VibrateDoublePulse() {
    if (Services::vibration && Allowed()) Services::vibration->Vibrate(kDoublePulse, -1);
}

// Returns 0 when no service is installed.
int Vibration::AndroidVersion() { return Services::vibration ? Services::vibration->AndroidVersion() : 0; }

}  // namespace cb
