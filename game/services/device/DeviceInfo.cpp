/*
 * Keeps one process-wide device reader that the device classes query through Current. The system
 * reader is created on first use, and the install functions and Reset replace whatever the slot
 * holds.
 */
#include "game/services/device/DeviceInfo.h"

#include "engine/platform/Screen.h"
#include "engine/platform/SystemInfo.h"

namespace cb {

bool SystemDeviceInfo::isAndroid() const {
#ifdef __ANDROID__
    return true;
#else
    return false;
#endif
}

// The Android reads (Build.HARDWARE, "ro.board.platform") belong to the Android backend, which
// installs its own IDeviceInfo; on this machine there is no such value.
std::string SystemDeviceInfo::hardwareName() const { return {}; }
std::string SystemDeviceInfo::boardPlatform() const { return {}; }
int SystemDeviceInfo::systemMemoryMb() const { return SystemInfo::systemMemorySize(); }
int SystemDeviceInfo::processorFrequencyMhz() const { return SystemInfo::processorFrequency(); }
int SystemDeviceInfo::processorCount() const { return SystemInfo::processorCount(); }
int SystemDeviceInfo::screenWidth() const { return Screen::width(); }
int SystemDeviceInfo::screenHeight() const { return Screen::height(); }
float SystemDeviceInfo::screenDpi() const { return Screen::dpi(); }

namespace {
std::shared_ptr<IDeviceInfo>& Installed() {
    static std::shared_ptr<IDeviceInfo> info = std::make_shared<SystemDeviceInfo>();
    return info;
}
}  // namespace

// The slot owns the object behind this reference, so don't hold the reference across a later
// install or Reset.
const IDeviceInfo& DeviceInfo::Current() { return *Installed(); }

void DeviceInfo::Install(std::shared_ptr<IDeviceInfo> info) {
    // A null argument selects a fresh system reader, so Current has an object to dereference.
    Installed() = info ? std::move(info) : std::make_shared<SystemDeviceInfo>();
}

// Overrides wrap a new system reader, not the installed one, so values from an earlier call don't
// carry over.
void DeviceInfo::InstallOverrides(const DeviceOverrides& o) {
    Installed() = std::make_shared<OverriddenDeviceInfo>(std::make_shared<SystemDeviceInfo>(), o);
}

void DeviceInfo::Reset() { Installed() = std::make_shared<SystemDeviceInfo>(); }

}  // namespace cb
