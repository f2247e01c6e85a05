/*
 * Gives the device classes fixed names for log lines. The switches have no default, so a compiler
 * can warn when a new enumerator lacks a name; the final returns cover values outside the
 * enumeration.
 */
#include "game/services/device/ProcessorType.h"

namespace cb {

const char* ToString(ProcessorType t) {
    switch (t) {
        case ProcessorType::SnapdragonHigh: return "SnapdragonHigh";
        case ProcessorType::SnapdragonLow: return "SnapdragonLow";
        case ProcessorType::MediaTek: return "MediaTek";
        case ProcessorType::Exynos: return "Exynos";
        case ProcessorType::Kirin: return "Kirin";
        case ProcessorType::Unknown: return "Unknown";
    }
    return "Unknown";
}

const char* ToString(ResType t) {
    switch (t) {
        case ResType::iphone6: return "iphone6";
        case ResType::iphonex: return "iphonex";
        case ResType::tab: return "tab";
    }
    return "iphone6";
}

}  // namespace cb
