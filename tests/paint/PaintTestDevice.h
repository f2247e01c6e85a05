#pragma once
// A phone to stand in for this machine in the paint tests: class, frequency, memory and cores
// as the case needs, put back when the test ends.
#include <memory>
#include <string>

#include "game/services/device/DeviceInfo.h"

namespace cb::testing::paintflow {

struct FakePaintDevice : IDeviceInfo {
    bool android = false;
    std::string hw, board;
    int memory = 4096, mhz = 2000, cores = 4, w = 540, h = 960;
    float dpi = 160;
    bool isAndroid() const override { return android; }
    std::string hardwareName() const override { return hw; }
    std::string boardPlatform() const override { return board; }
    int systemMemoryMb() const override { return memory; }
    int processorFrequencyMhz() const override { return mhz; }
    int processorCount() const override { return cores; }
    int screenWidth() const override { return w; }
    int screenHeight() const override { return h; }
    float screenDpi() const override { return dpi; }
};

// Installs a device for the scope of a test.
struct ScopedDevice {
    std::shared_ptr<FakePaintDevice> device = std::make_shared<FakePaintDevice>();
    ScopedDevice() { DeviceInfo::Install(device); }
    ~ScopedDevice() { DeviceInfo::Reset(); }
    ScopedDevice(const ScopedDevice&) = delete;
};

}  // namespace cb::testing::paintflow
