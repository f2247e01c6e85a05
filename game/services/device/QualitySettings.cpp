/*
 * Holds one process-wide quality level, clamped to 0 or 1, and scales particle counts by it.
 */
#include "game/services/device/QualitySettings.h"

#include <algorithm>
#include <cmath>

namespace cb {

namespace {
int g_level = 1;
}  // namespace

int QualitySettings::GetQualityLevel() { return g_level; }
float QualitySettings::ParticleShare() { return g_level == 0 ? 0.5f : 1.0f; }
int QualitySettings::ParticleCount(int count) {
    if (count <= 0) return count;
    // Halves round away from zero: at level 0, 5 particles become 3 and 1 stays 1.
    return std::max(1, int(std::lround(float(count) * ParticleShare())));
}
void QualitySettings::SetQualityLevel(int level, bool) { g_level = std::clamp(level, 0, 1); }

}  // namespace cb
