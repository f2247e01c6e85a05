#pragma once
// What the device profile reads from the system, behind one interface so that tests and the
// command line can stand in for a phone. The system implementation takes memory, frequency and
// cores from SystemInfo (/proc, the thread count) and the screen from Screen; the Android values
// (hardware name, board platform) are empty off Android.
//
// The app installs the command line's values once at start-up:
//   DeviceOverrides o;  o.hardware = "qcom"; o.board = "sdm660"; o.memoryMb = 3072; ...
//   DeviceInfo::InstallOverrides(o);      // unset fields still come from the system
// Tests install their own IDeviceInfo with DeviceInfo::Install and put it back with Reset().
#include <memory>
#include <optional>
#include <string>

namespace cb {

class IDeviceInfo {
public:
    virtual ~IDeviceInfo() = default;
    virtual bool isAndroid() const = 0;
    virtual std::string hardwareName() const = 0;   // android.os.Build.HARDWARE
    virtual std::string boardPlatform() const = 0;  // "ro.board.platform"
    virtual int systemMemoryMb() const = 0;
    virtual int processorFrequencyMhz() const = 0;
    virtual int processorCount() const = 0;
    virtual int screenWidth() const = 0;   // pixels
    virtual int screenHeight() const = 0;  // pixels
    virtual float screenDpi() const = 0;
};

// Reads the machine it runs on, at each call (the engine caches the system facts).
class SystemDeviceInfo : public IDeviceInfo {
public:
    bool isAndroid() const override;
    std::string hardwareName() const override;
    std::string boardPlatform() const override;
    int systemMemoryMb() const override;
    int processorFrequencyMhz() const override;
    int processorCount() const override;
    int screenWidth() const override;
    int screenHeight() const override;
    float screenDpi() const override;
};

struct DeviceOverrides {
    std::optional<std::string> hardware, board;
    std::optional<int> memoryMb, cpuMhz, cores;
    std::optional<int> screenWidth, screenHeight;
    std::optional<float> dpi;
};

// The system values with some of them replaced. Giving a hardware name or a board platform makes
// the device count as Android, so a phone can be simulated on this machine.
class OverriddenDeviceInfo : public IDeviceInfo {
public:
    OverriddenDeviceInfo(std::shared_ptr<IDeviceInfo> base, DeviceOverrides o)
        : base_(std::move(base)), o_(std::move(o)) {}
    bool isAndroid() const override { return o_.hardware || o_.board || base_->isAndroid(); }
    std::string hardwareName() const override { return o_.hardware ? *o_.hardware : base_->hardwareName(); }
    std::string boardPlatform() const override { return o_.board ? *o_.board : base_->boardPlatform(); }
    int systemMemoryMb() const override { return o_.memoryMb ? *o_.memoryMb : base_->systemMemoryMb(); }
    int processorFrequencyMhz() const override { return o_.cpuMhz ? *o_.cpuMhz : base_->processorFrequencyMhz(); }
    int processorCount() const override { return o_.cores ? *o_.cores : base_->processorCount(); }
    int screenWidth() const override { return o_.screenWidth ? *o_.screenWidth : base_->screenWidth(); }
    int screenHeight() const override { return o_.screenHeight ? *o_.screenHeight : base_->screenHeight(); }
    float screenDpi() const override { return o_.dpi ? *o_.dpi : base_->screenDpi(); }

private:
    std::shared_ptr<IDeviceInfo> base_;
    DeviceOverrides o_;
};

struct DeviceInfo {
    static const IDeviceInfo& Current();
    static void Install(std::shared_ptr<IDeviceInfo> info);
    static void InstallOverrides(const DeviceOverrides& o);  // over the system values
    static void Reset();                                     // back to the system values
};

}  // namespace cb
