#pragma once
// The device's web browser, behind the interface the platform fills in. The game hands it an
// address to show; whether and how a browser opens is the platform's business. With no service
// installed the request is logged and dropped.
#include <string>

#include "engine/services/Services.h"

namespace cb {

class BrowserOpener {
public:
    // The installer keeps the service alive until it installs nullptr.
    static void SetService(IBrowserOpener* service) { Services::browser = service; }
    static IBrowserOpener* Service() { return Services::browser; }
    // Main thread.
    static bool OpenURL(const std::string& url);
};

}  // namespace cb
