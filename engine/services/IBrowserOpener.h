#pragma once
// The device's web browser. The game hands it an address to show; whether and how a browser
// opens is the platform's business.
#include <string>

namespace cb {

class IBrowserOpener {
public:
    virtual ~IBrowserOpener() = default;
    // Returns at once; false when the address was refused or no browser could be started.
    virtual bool OpenURL(const std::string& url) = 0;
};

}  // namespace cb
