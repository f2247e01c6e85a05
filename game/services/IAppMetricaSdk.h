#pragma once
// What the game hands to AppMetrica. Calls arrive on the main thread only.
#include <string>

namespace cb {

class IAppMetricaSdk {
public:
    virtual ~IAppMetricaSdk() = default;
    // A custom event; `jsonText` is the parameter object exactly as the game built it.
    virtual void ReportEvent(const std::string& name, const std::string& jsonText) = 0;
};

}  // namespace cb
