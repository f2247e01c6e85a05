#pragma once
// The three device classes, computed from IDeviceInfo (DeviceInfo::Current() unless given):
// the processor class from the Android board name, the screen class from the screen's aspect
// ratio and density, and the memory class. The splash handler and the ad facade expose these
// under their own names (GetProcessorType, isGreaterThanRequiredMemory, AdjustForLowEndDevices).
#include <cstdint>
#include <string>

#include "engine/core/Routine.h"
#include "game/services/device/DeviceInfo.h"
#include "game/services/device/ProcessorType.h"

namespace cb {

struct DeviceProfile {
    // No cache: the result is a function of the hardware name and the board platform.
    static ProcessorType GetProcessorType();
    static ProcessorType GetProcessorType(const IDeviceInfo& device);
    // The Snapdragon model number after "msm", "sdm" or "sm" (first that yields one), else
    // INT32_MAX, which classifies as a high-end Snapdragon.
    static int32_t ExtractSnapdragonModel(const std::string& platform);

    // Height over width rounded to two places (ties to even), as the screen class compares it.
    static float ScreenRatio(int widthPx, int heightPx);
    static ResType ScreenClass(int widthPx, int heightPx, float dpi);
    static ResType ScreenClass(const IDeviceInfo& device);
};

struct DeviceMemory {
    static constexpr int kLowEndMb = 3072;

    // Installed memory strictly above the requirement.
    static bool isGreaterThanRequiredMemory(int memorySizeRequiredMb);
    static bool isGreaterThanRequiredMemory(int memorySizeRequiredMb, const IDeviceInfo& device);
    // 0 at or below kLowEndMb, else 1.
    static int QualityLevelFor(int memoryMb);
    // Waits one second, then selects the quality level for the installed memory. Run it as a
    // routine of the component that owns it (the ad facade, each time it is enabled).
    static Routine AdjustForLowEndDevices();
};

}  // namespace cb
