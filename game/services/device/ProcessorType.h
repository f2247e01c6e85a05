#pragma once
// Device classes the game tunes itself by: the processor class from the Android board name and
// the screen class from the screen's shape and density.
#include <cstdint>

namespace cb {

enum class ProcessorType : int32_t {
    SnapdragonHigh = 0,
    SnapdragonLow = 1,
    MediaTek = 2,
    Exynos = 3,
    Kirin = 4,
    Unknown = 5,
};

enum class ResType : int32_t {
    iphone6 = 0,  // ordinary phone
    iphonex = 1,  // tall phone
    tab = 2,      // tablet
};

const char* ToString(ProcessorType t);
const char* ToString(ResType t);

}  // namespace cb
