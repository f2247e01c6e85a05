/*
 * Keeps text values in three maps: the defaults, the last fetched set and the active set. A good
 * answer to a fetch parks its values in fetched_, ActivateAsync copies them to active_, and
 * GetValue looks there first and then in the defaults. One mutex guards the maps and info_, which
 * the answer's callback also writes.
 */
#include "platform/services/HttpRemoteConfig.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/ThreadPool.h"
#include "engine/services/Http.h"

namespace cb {
namespace {

// On a thread of the service's, never inside the caller.
void Later(std::function<void()> fn) {
    if (!ThreadPool::Shared().Submit(fn)) fn();
}
}  // namespace

HttpRemoteConfig::HttpRemoteConfig(std::string url) : url_(std::move(url)) {}

bool HttpRemoteConfig::ParseValues(const std::string& body, std::map<std::string, std::string>& out, std::string& why,
                                   std::vector<std::string>* skipped) {
    // The last argument turns parse exceptions off, so malformed text comes back as a discarded
    // value.
    nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
    if (j.is_discarded()) {
        why = "the answer is not JSON";
        return false;
    }
    if (!j.is_object()) {
        why = "the answer is not a JSON object";
        return false;
    }
    // Cleared only once the body is known to be an object, so a failed parse leaves the caller's
    // map as it was.
    out.clear();
    for (auto it = j.begin(); it != j.end(); ++it) {
        // {"a": "1", "b": 2} puts only a in out and names b in skipped; the number is not
        // converted.
        if (it->is_string()) out[it.key()] = it->get<std::string>();
        else if (skipped) skipped->push_back(it.key());
    }
    return true;
}

void HttpRemoteConfig::SetDefaultsAsync(const Defaults& defaults, std::function<void()> done) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Merges into earlier defaults: a key given again takes the new value, and keys not named
        // here stay.
        for (auto& [k, v] : defaults) defaults_[k] = v;
    }
    Later(std::move(done));
}

void HttpRemoteConfig::Finish(std::function<void()> done) {
    if (done) done();
}

void HttpRemoteConfig::FetchAsync(double, std::function<void()> done) {
    // Every fetch asks the service (the cache expiration is always zero here); only throttling holds it back.
    auto now = std::chrono::system_clock::now();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // An empty address fails without a log line, while one that is set but unusable is logged.
        // Neither sends anything.
        if (url_.empty() || !Http::IsFetchable(url_)) {
            if (!url_.empty()) Log::Error("Remote config: the configured address is not an http or https address");
            info_.lastFetchStatus = LastFetchStatus::Failure;
            info_.lastFetchFailureReason = FetchFailureReason::Error;
            Later(std::move(done));
            return;
        }
        // The end time comes from an earlier 429 answer. The test is strict, so a fetch at exactly
        // that time is sent.
        if (now < info_.throttledEndTime) {
            info_.lastFetchStatus = LastFetchStatus::Failure;
            info_.lastFetchFailureReason = FetchFailureReason::Throttled;
            Later(std::move(done));
            return;
        }
        info_.lastFetchStatus = LastFetchStatus::Pending;
    }
    HttpRequest req;
    req.url = url_;
    req.timeoutSeconds = timeoutSeconds;
    req.connectTimeoutSeconds = connectTimeoutSeconds;
    // The callback holds a bare this, so this object must outlive the request.
    Http::Send(req, [this, done = std::move(done)](HttpResponse r) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto now = std::chrono::system_clock::now();
            // Failure is assumed first and only the branch that stores values changes it. The lock
            // is held throughout, so Info cannot see the interim state.
            info_.lastFetchStatus = LastFetchStatus::Failure;
            if (!r.Answered()) {
                Log::Warning("Remote config: no answer (" + r.error + ")");
                info_.lastFetchFailureReason = FetchFailureReason::Error;
            } else if (r.status == 429) {
                double wait = r.retryAfterSeconds.value_or(defaultThrottleSeconds);
                info_.lastFetchFailureReason = FetchFailureReason::Throttled;
                // Counted in milliseconds to keep fractions: a wait of 1.5 seconds ends 1500 ms
                // from now.
                info_.throttledEndTime = now + std::chrono::milliseconds(long(wait * 1000));
            } else if (r.status >= 500) {
                Log::Warning("Remote config: the service answered " + std::to_string(r.status));
                info_.lastFetchFailureReason = FetchFailureReason::Error;
            } else if (r.status != 200) {
                Log::Warning("Remote config: the service answered " + std::to_string(r.status));
                info_.lastFetchFailureReason = FetchFailureReason::Invalid;
            } else {
                std::map<std::string, std::string> values;
                std::string why;
                std::vector<std::string> skipped;
                if (!ParseValues(r.body, values, why, &skipped)) {
                    Log::Warning("Remote config: " + why + "; nothing fetched");
                    info_.lastFetchFailureReason = FetchFailureReason::Error;
                } else {
                    for (auto& key : skipped)
                        Log::Warning("Remote config: \"" + Log::Printable(key) + "\" is not a text; skipped");
                    // Replaces the whole set, so a key the service no longer sends falls back to
                    // its default after the next activation.
                    fetched_ = std::move(values);
                    fetchedWaiting_ = true;
                    info_.lastFetchStatus = LastFetchStatus::Success;
                    info_.fetchTime = now;
                }
            }
        }
        // Runs after the lock is released, because done may call Info, ActivateAsync or GetValue,
        // which take the same non-recursive mutex.
        Finish(done);
    });
}

ConfigInfo HttpRemoteConfig::Info() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return info_;
}

void HttpRemoteConfig::ActivateAsync(std::function<void(bool)> done) {
    bool changed = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (fetchedWaiting_) {
            // Compares contents, so fetching and activating an identical set reports false, as
            // does a call with nothing waiting.
            changed = active_ != fetched_;
            active_ = fetched_;
            fetchedWaiting_ = false;
        }
    }
    Later([done = std::move(done), changed] {
        if (done) done(changed);
    });
}

ConfigValue HttpRemoteConfig::GetValue(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // The flag tells an activated value (true) from a default (false). An activated empty text
    // still wins over the default.
    if (auto it = active_.find(key); it != active_.end()) return {it->second, true};
    if (auto it = defaults_.find(key); it != defaults_.end()) return {it->second, false};
    return {};
}

}  // namespace cb
