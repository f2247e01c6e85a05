#include "game/fx/Vibration.h"

#include "engine/prefs/PlayerPrefs.h"

namespace cb {

bool Vibration::Allowed() { return PlayerPrefs::GetInt("VibrationValue") == 1; }

void Vibration::Init() {
    if (service_) service_->Init();
}

void Vibration::Vibrate(long milliseconds) {
    if (service_ && milliseconds > 0 && Allowed()) service_->Vibrate(milliseconds);
}

void Vibration::VibrateDoublePulse() {
    if (service_ && Allowed()) service_->Vibrate(kDoublePulse, -1);
}

int Vibration::AndroidVersion() { return service_ ? service_->AndroidVersion() : 0; }

}  // namespace cb
