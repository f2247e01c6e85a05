#pragma once
#include <memory>

#include "engine/platform/Platform.h"

namespace cb {
// The desktop window: portrait, resizable, the game letterboxed at its aspect, drawn at the full
// pixel size of high-density screens, capped at the target frame rate.
std::unique_ptr<Platform> CreateSdlPlatform();
}  // namespace cb
