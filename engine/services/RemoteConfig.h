#pragma once
// The remote configuration service, behind an interface the platform fills in: default values,
// a fetch of the service's values, their activation and reads by key. Completion callbacks run
// on a thread of the service's; the game moves on to the main thread itself.
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace cb {

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };

struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Failure;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
    std::chrono::system_clock::time_point throttledEndTime{};
    std::chrono::system_clock::time_point fetchTime{};  // of the last successful fetch
};

struct ConfigValue {
    std::string stringValue;
    bool fromService = false;  // false: a default, or no value at all
    // The service's reading of a text as a boolean: "1", "true", "t", "yes", "y", "on" in any
    // letter case are true; everything else is false.
    bool BooleanValue() const;
};

class IRemoteConfig {
public:
    virtual ~IRemoteConfig() = default;
    using Defaults = std::vector<std::pair<std::string, std::string>>;
    virtual void SetDefaultsAsync(const Defaults& defaults, std::function<void()> done) = 0;
    // Asks the service for its values; a cache expiration of zero always asks. `done` runs when
    // the fetch has ended; its outcome is in Info().
    virtual void FetchAsync(double cacheExpirationSeconds, std::function<void()> done) = 0;
    virtual ConfigInfo Info() const = 0;
    // Makes the last fetched values the ones GetValue reads; `done` says whether anything changed.
    virtual void ActivateAsync(std::function<void(bool)> done) = 0;
    // The activated value, else the default, else an empty text.
    virtual ConfigValue GetValue(const std::string& key) const = 0;
    // False when the service has nowhere to fetch from, so a fetch could only fail.
    virtual bool HasAddress() const { return true; }
};

class RemoteConfig {
public:
    // The installer keeps the service alive until it installs nullptr.
    static void SetService(IRemoteConfig* service);
    static IRemoteConfig* Service();
};

}  // namespace cb
