#pragma once
// A consent service for this machine. It behaves as its configuration says (consent.json in the
// data folder, or the file given with --consent; see docs/consent.md) and answers every request
// on a thread of its own after a short delay, as the real one does over the network:
//
//   {"consentRequired": true, "status": "required", "formAvailable": true,
//    "updateError": null, "loadError": null, "showError": null, "delaySeconds": 0.3}
//
// Without a file it is a region that needs no consent: status not required, no form. A shown
// form goes to the game's consent panel; consenting makes the status obtained, declining leaves
// it required. The debug geography of a request applies only to listed test devices, and this
// machine is none, so it changes nothing.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/Consent.h"

namespace cb {

struct SimulatedConsentConfig {
    bool consentRequired = false;
    std::optional<ConsentStatus> status;  // none: required where consent is needed, else not required
    std::optional<bool> formAvailable;    // none: where consent is needed
    std::optional<std::string> updateError, loadError, showError;
    double delaySeconds = 0.3;

    // Reads the configuration; never throws. Bad members are logged by name and keep their
    // defaults; text that is not a JSON object is logged and gives all the defaults.
    static SimulatedConsentConfig FromText(const std::string& text, const std::string& origin);
    // A missing file gives the defaults quietly; an unreadable one is logged.
    static SimulatedConsentConfig FromFile(const std::string& path);
    // A run's configuration: `file` when given (logged when it is missing), else
    // <dataDir>/consent.json.
    static SimulatedConsentConfig ForRun(const std::string& dataDir, const std::string& file);
};

class SimulatedConsent : public IConsentService {
public:
    explicit SimulatedConsent(SimulatedConsentConfig config);
    ~SimulatedConsent() override;

    void Update(const ConsentRequestParameters& request, std::function<void(ConsentError)> done) override;
    bool IsConsentFormAvailable() const override;
    void LoadForm(std::function<void(std::shared_ptr<IConsentForm>, ConsentError)> done) override;
    ConsentStatus GetConsentStatus() const override;

    // After the delay, on a thread of the service's.
    void Later(std::function<void()> fn);
    // Blocks until every answer asked for so far has been given (its callback returned), or
    // `most` has passed; true when none is left.
    bool WaitForAnswers(std::chrono::milliseconds most);

    int updates() const { return updates_; }
    void SetStatus(ConsentStatus s);

private:
    class Form;
    SimulatedConsentConfig config_;
    mutable std::mutex mutex_;
    ConsentStatus status_ = ConsentStatus::Unknown;
    bool updated_ = false;
    std::atomic<int> updates_{0};
    std::atomic<bool> closing_{false};
    std::vector<std::thread> threads_;
    int waiting_ = 0;  // answers asked for and not yet given
    std::condition_variable answered_;
};

}  // namespace cb
