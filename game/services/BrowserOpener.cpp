/*
 * Passes an address to the installed browser service and returns its answer, or warns and returns
 * false without one.
 */
#include "game/services/BrowserOpener.h"

#include "engine/core/Log.h"

namespace cb {

bool BrowserOpener::OpenURL(const std::string& url) {
    if (!Services::browser) {
        Log::Warning("Browser: no browser on this platform; the page is not opened");
        return false;
    }
    return Services::browser->OpenURL(url);
}

}  // namespace cb
