#pragma once
// What the game hands to Firebase Analytics. Calls arrive on the main thread only, except the ad
// impressions of the second ad stack, which come from its network's thread.
#include <string>
#include <variant>
#include <vector>

namespace cb {

struct FirebaseParameter {
    std::string name;
    std::variant<std::string, double> value;
};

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
    // A named event with parameters in the given order, logged directly (ad impressions).
    virtual void LogEventWithParameters(const std::string& name, const std::vector<FirebaseParameter>& parameters) {
        LogEvent(name);
    }
};

}  // namespace cb
