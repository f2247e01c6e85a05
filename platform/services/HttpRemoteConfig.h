#pragma once
// The remote configuration over HTTP: a GET of one address that answers with a JSON object of
// text values, {"Drawing_Speed": "1", "No_Internet_Test": "0"} (see docs/remote-config.md).
//
//   200 with such an object   success; the values wait for ActivateAsync
//   429                       throttled until Retry-After seconds from now (60 without one);
//                             fetches before then fail as throttled without asking
//   5xx, a malformed body, no connection, a time-out, no address
//                             failure, service error
//   any other status          failure, invalid
// While a fetch is in flight the status reads pending. Members that are not texts are skipped
// with a log line; the rest of the object still counts. The address is never logged.
#include <map>
#include <mutex>
#include <string>

#include "engine/services/RemoteConfig.h"

namespace cb {

class HttpRemoteConfig : public IRemoteConfig {
public:
    // An empty address means no network: every fetch fails as a service error.
    explicit HttpRemoteConfig(std::string url);

    double connectTimeoutSeconds = 5;
    double timeoutSeconds = 10;
    double defaultThrottleSeconds = 60;

    void SetDefaultsAsync(const Defaults& defaults, std::function<void()> done) override;
    void FetchAsync(double cacheExpirationSeconds, std::function<void()> done) override;
    ConfigInfo Info() const override;
    void ActivateAsync(std::function<void(bool)> done) override;
    ConfigValue GetValue(const std::string& key) const override;
    bool HasAddress() const override { return !url_.empty(); }

    // Reads an answer's body; false (with the reason) when it is not a JSON object. Members
    // that are not texts are left out and named in `skipped`.
    static bool ParseValues(const std::string& body, std::map<std::string, std::string>& out, std::string& why,
                            std::vector<std::string>* skipped = nullptr);

private:
    void Finish(std::function<void()> done);

    const std::string url_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> defaults_, fetched_, active_;
    bool fetchedWaiting_ = false;
    ConfigInfo info_;
};

}  // namespace cb
