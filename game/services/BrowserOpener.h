#pragma once
// The device's web browser, behind an interface the platform fills in. The game hands it an
// address to show; whether and how a browser opens is the platform's business. With no service
// installed the request is logged and dropped.
#include <string>

namespace cb {

class IBrowserOpener {
public:
    virtual ~IBrowserOpener() = default;
    // Returns at once; false when the address was refused or no browser could be started.
    virtual bool OpenURL(const std::string& url) = 0;
};

class BrowserOpener {
public:
    // The installer keeps the service alive until it installs nullptr.
    static void SetService(IBrowserOpener* service) { service_ = service; }
    static IBrowserOpener* Service() { return service_; }
    // Main thread.
    static bool OpenURL(const std::string& url);

private:
    static inline IBrowserOpener* service_ = nullptr;
};

}  // namespace cb
