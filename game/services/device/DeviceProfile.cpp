/*
 * Sorts a device into processor, screen and memory classes from the values an IDeviceInfo reports.
 * The processor path tries exact board codenames first, then looks for vendor markers in the
 * hardware and board names, and both Snapdragon routes end in SnapdragonClass. The screen path
 * rounds the aspect ratio before comparing it with fixed limits. The memory path picks a quality
 * level and hands it to QualitySettings after a delay.
 */
#include "game/services/device/DeviceProfile.h"

#include <algorithm>
#include <cctype>
#include <cfenv>
#include <climits>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "game/services/device/QualitySettings.h"

namespace cb {

namespace {
// Board codenames that do not carry their Snapdragon number.
constexpr std::pair<const char*, int> kBoardCodenames[] = {
    {"kona", 865}, {"bengal", 662}, {"lito", 765}, {"trinket", 720}, {"atoll", 730}, {"sdm", 0}, {"msm", 0},
};

ProcessorType SnapdragonClass(int64_t model) {
    // Both 0 and INT32_MAX fall outside the low range, so a bare "sdm" board and a board without a
    // readable number are classed as high.
    return (model >= 1 && model <= 720) ? ProcessorType::SnapdragonLow : ProcessorType::SnapdragonHigh;
}

bool Has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }
}  // namespace

ProcessorType DeviceProfile::GetProcessorType() { return GetProcessorType(DeviceInfo::Current()); }

ProcessorType DeviceProfile::GetProcessorType(const IDeviceInfo& device) {
    if (!device.isAndroid()) return ProcessorType::Unknown;
    std::string h = device.hardwareName(), p = device.boardPlatform();
    Log::Info("Hardware: " + h);
    Log::Info("Platform: " + p);

    std::string lower = p;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (auto& [name, model] : kBoardCodenames) {
        // The whole board name must match here, in any letter case; the substring tests further
        // down use the names as they were reported.
        if (lower == name) {
            Log::Info("Snapdragon codename matched model: " + std::to_string(model));
            return SnapdragonClass(model);
        }
    }
    if (Has(h, "qcom") || Has(p, "msm") || Has(p, "sdm") || Has(p, "sm"))
        return SnapdragonClass(ExtractSnapdragonModel(p));
    if (Has(h, "mt") || Has(p, "mt")) return ProcessorType::MediaTek;
    if (Has(h, "exynos") || Has(p, "exynos")) return ProcessorType::Exynos;
    if (Has(h, "kirin") || Has(p, "kirin")) return ProcessorType::Kirin;
    return ProcessorType::Unknown;
}

int32_t DeviceProfile::ExtractSnapdragonModel(const std::string& platform) {
    for (const char* keyword : {"msm", "sdm", "sm"}) {
        size_t at = platform.find(keyword);
        if (at == std::string::npos) continue;
        size_t i = at + std::char_traits<char>::length(keyword);
        int64_t value = 0;
        size_t digits = 0;
        bool overflow = false;
        for (; i < platform.size() && platform[i] >= '0' && platform[i] <= '9'; ++i, ++digits) {
            value = value * 10 + (platform[i] - '0');
            // Capping the value keeps the 64-bit sum from overflowing however many digits follow,
            // while the flag still rejects the number. "sdm660" gives 660, which is a low-end
            // model.
            if (value > INT32_MAX) overflow = true, value = INT32_MAX;
        }
        if (digits > 0 && !overflow) return int32_t(value);
    }
    Log::Info("No valid Snapdragon model number found.");
    return INT32_MAX;
}

float DeviceProfile::ScreenRatio(int widthPx, int heightPx) {
    if (widthPx <= 0 || heightPx <= 0) return 0;
    float ratio = float(heightPx) / float(widthPx);
    int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    // nearbyint follows the current rounding mode, so the mode is set to nearest for this call and
    // the caller's mode is put back afterwards.
    double rounded = std::nearbyint(double(ratio) * 100.0) / 100.0;
    std::fesetround(mode);
    return float(rounded);
}

ResType DeviceProfile::ScreenClass(int widthPx, int heightPx, float dpi) {
    float ratio = ScreenRatio(widthPx, heightPx);
    Log::Info("Screen ratio: " + std::to_string(ratio));
    // The exact comparison with 1.6f works because the ratio was rounded to two places: 1600 by
    // 2560 gives 1.6 and is a tablet at any density. 1536 by 2048 gives 1.33 and needs more than
    // 200 dpi, while 1080 by 2340 gives 2.17 and is a tall phone.
    if (ratio == 1.6f || (ratio < 1.45f && dpi > 200)) return ResType::tab;
    return ratio >= 2.0f ? ResType::iphonex : ResType::iphone6;
}

ResType DeviceProfile::ScreenClass(const IDeviceInfo& d) {
    return ScreenClass(d.screenWidth(), d.screenHeight(), d.screenDpi());
}

bool DeviceMemory::isGreaterThanRequiredMemory(int required) {
    return isGreaterThanRequiredMemory(required, DeviceInfo::Current());
}

bool DeviceMemory::isGreaterThanRequiredMemory(int required, const IDeviceInfo& device) {
    Log::Info("Required memory: " + std::to_string(required) + " MB");
    return device.systemMemoryMb() > required;
}

int DeviceMemory::QualityLevelFor(int memoryMb) { return memoryMb <= kLowEndMb ? 0 : 1; }

Routine DeviceMemory::AdjustForLowEndDevices() {
    co_await Seconds{1.0f};
    // Memory is read after the wait, so the reader installed at that moment decides. Exactly 3072
    // MB still selects level 0.
    int level = QualityLevelFor(DeviceInfo::Current().systemMemoryMb());
    QualitySettings::SetQualityLevel(level, true);
    Log::Info(level == 0 ? "Low-end device detected. Adjusting settings for better performance."
                         : "High-end device detected. Enabling higher quality settings.");
}

}  // namespace cb
