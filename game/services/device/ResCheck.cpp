/*
 * Stores the screen class on enable and shares the component through a static pointer.
 */
#include "game/services/device/ResCheck.h"

#include "game/services/device/DeviceProfile.h"

namespace cb {

void ResCheck::OnEnable() {
    resType = DeviceProfile::ScreenClass(DeviceInfo::Current());
    instance = this;
}

void ResCheck::OnDestroy() {
    // Another ResCheck may have taken over the pointer since.
    if (instance == this) instance = nullptr;
}

ResType ResCheck::Current() { return instance ? instance->resType : DeviceProfile::ScreenClass(DeviceInfo::Current()); }

}  // namespace cb
