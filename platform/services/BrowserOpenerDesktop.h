#pragma once
// The browser on a Linux desktop: the address goes to the desktop's opener (xdg-open) as its one
// argument, started directly (no shell, so nothing in the address is ever interpreted as a
// command). Only http and https addresses are passed on; anything else, or an address with
// spaces or control characters, is logged and refused.
#include <functional>
#include <string>
#include <vector>

#include "engine/services/IBrowserOpener.h"

namespace cb {

class BrowserOpenerDesktop : public IBrowserOpener {
public:
    // Starts argv[0] (looked up on PATH) with the arguments and does not wait for it; false when
    // it could not be started. Tests put a recorder here instead of launching a browser.
    using Spawner = std::function<bool(const std::vector<std::string>& argv)>;

    BrowserOpenerDesktop();  // with the real spawner
    explicit BrowserOpenerDesktop(Spawner spawner) : spawner_(std::move(spawner)) {}

    std::string opener = "xdg-open";

    bool OpenURL(const std::string& url) override;

    // "http://" or "https://" (any letter case) followed by a host, and no whitespace or control
    // characters anywhere.
    static bool IsOpenableUrl(const std::string& url);
    // posix_spawnp without a shell; the child is reaped on a thread of its own.
    static bool SpawnDetached(const std::vector<std::string>& argv);

private:
    Spawner spawner_;
};

}  // namespace cb
