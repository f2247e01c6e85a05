#pragma once
// What the game hands to Firebase Analytics. Calls arrive on the main thread only.
#include <string>

namespace cb {

class IFirebaseAnalyticsSdk {
public:
    virtual ~IFirebaseAnalyticsSdk() = default;
    // A named event without parameters; the name has already passed the game's name check.
    virtual void LogEvent(const std::string& name) = 0;
    // A named event with one string parameter, logged directly (the rating prompt). A sink that
    // keeps no parameters records the name alone.
    virtual void LogEventWithParameter(const std::string& name, const std::string& parameterName,
                                       const std::string& parameterValue) {
        LogEvent(name);
    }
};

}  // namespace cb
