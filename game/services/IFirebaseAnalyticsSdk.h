#pragma once
// What the game hands to Firebase Analytics. Calls arrive on the main thread only.
#include <string>

namespace cb {

class IFirebaseAnalyticsSdk {
public:
    virtual ~IFirebaseAnalyticsSdk() = default;
    // A named event without parameters; the name has already passed the game's name check.
    virtual void LogEvent(const std::string& name) = 0;
};

}  // namespace cb
