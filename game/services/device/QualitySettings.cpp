#include "game/services/device/QualitySettings.h"

#include <algorithm>

namespace cb {

namespace {
int g_level = 1;
}  // namespace

int QualitySettings::GetQualityLevel() { return g_level; }
void QualitySettings::SetQualityLevel(int level, bool) { g_level = std::clamp(level, 0, 1); }

}  // namespace cb
