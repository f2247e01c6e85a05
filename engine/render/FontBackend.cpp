/*
 * Holds one process-wide font backend pointer, null until set, never deleted here.
 */
#include "engine/render/FontBackend.h"

namespace cb {

namespace {
FontBackend* g_fonts = nullptr;
}

FontBackend* FontBackend::Current() { return g_fonts; }
void FontBackend::SetCurrent(FontBackend* b) { g_fonts = b; }

}  // namespace cb
