/*
 * Holds the one process-wide device pointer, which is null until SetCurrent; not owned.
 */
#include "engine/audio/AudioDevice.h"

namespace cb {

namespace {
AudioDevice* g_device = nullptr;
}

AudioDevice* AudioDevice::Current() { return g_device; }
void AudioDevice::SetCurrent(AudioDevice* d) { g_device = d; }

}  // namespace cb
