/*
 * Logs a last line and then turns logging off, in that order so the line is written.
 */
#include "game/services/DisableLogger.h"

#include "engine/core/Log.h"

namespace cb {

void DisableLogger::Start() {
    Log::Info("Logging switched off for this run");
    Log::SetEnabled(false);
}

}  // namespace cb
