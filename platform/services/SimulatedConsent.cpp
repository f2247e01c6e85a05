/*
 * Stands in for a consent service whose answers are fixed by a configuration read from JSON. Each
 * request goes through Later, which runs its answer on a new thread after the configured delay.
 * The usual path is Update, which settles the status, then LoadForm, then Show on the form, which
 * can turn the status to obtained. One mutex guards the status and the thread bookkeeping, and it
 * is released while an answer runs, so answers may make further requests.
 */
#include "platform/services/SimulatedConsent.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "engine/core/Log.h"

namespace cb {
namespace {

// The match is exact and case-sensitive; any other text gives no value, which lets the caller log
// it.
std::optional<ConsentStatus> StatusNamed(const std::string& s) {
    if (s == "unknown") return ConsentStatus::Unknown;
    if (s == "not_required") return ConsentStatus::NotRequired;
    if (s == "required") return ConsentStatus::Required;
    if (s == "obtained") return ConsentStatus::Obtained;
    return std::nullopt;
}

}  // namespace

namespace {

using Complaint = std::function<void(const std::string&, const char*)>;

// A template so that it fills both a plain bool and an optional one, where staying unset has its
// own meaning.
template <class Slot>
void ReadBool(Slot& slot, const std::string& key, const nlohmann::json& v, const Complaint& bad) {
    if (v.is_boolean()) slot = v.get<bool>();
    else bad(key, "is not true or false");
}

// A null is accepted without a complaint and leaves the slot as it was, meaning no error.
void ReadError(std::optional<std::string>& slot, const std::string& key, const nlohmann::json& v,
               const Complaint& bad) {
    if (v.is_string()) slot = v.get<std::string>();
    else if (!v.is_null()) bad(key, "is not a text or null");
}

// One member of the file; false when the name is not one of ours.
bool ReadMember(SimulatedConsentConfig& c, const std::string& key, const nlohmann::json& v, const Complaint& bad) {
    // A known name with a bad value still ends in true: it has been complained about already and
    // must not be logged as unknown as well.
    if (key == "consentRequired") {
        ReadBool(c.consentRequired, key, v, bad);
    } else if (key == "formAvailable") {
        ReadBool(c.formAvailable, key, v, bad);
    } else if (key == "status") {
        // A value that isn't a string and a string that isn't a status name both end up as no
        // value, and so share one complaint.
        auto s = v.is_string() ? StatusNamed(v.get<std::string>()) : std::nullopt;
        if (s) c.status = s;
        else bad(key, "is not one of unknown, not_required, required, obtained");
    } else if (key == "updateError") {
        ReadError(c.updateError, key, v, bad);
    } else if (key == "loadError") {
        ReadError(c.loadError, key, v, bad);
    } else if (key == "showError") {
        ReadError(c.showError, key, v, bad);
    } else if (key == "delaySeconds") {
        if (v.is_number() && v.get<double>() >= 0 && v.get<double>() <= 30) c.delaySeconds = v.get<double>();
        else bad(key, "is not a number of seconds from 0 to 30");
    } else {
        return false;
    }
    return true;
}

}  // namespace

SimulatedConsentConfig SimulatedConsentConfig::FromText(const std::string& text, const std::string& origin) {
    SimulatedConsentConfig c;
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error("Consent: " + origin + " is not a JSON object; no consent is needed in this run");
        return c;
    }
    // Captures origin by reference, which is fine only because it is used within this call.
    Complaint bad = [&](const std::string& key, const char* what) {
        Log::Warning("Consent: \"" + key + "\" in " + origin + " " + what + "; the default stays");
    };
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!ReadMember(c, it.key(), *it, bad))
            Log::Warning("Consent: " + origin + " has an unknown member \"" + Log::Printable(it.key()) + "\"; ignored");
    }
    return c;
}

SimulatedConsentConfig SimulatedConsentConfig::FromFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Consent: cannot read " + path + "; no consent is needed in this run");
        return {};
    }
    std::stringstream ss;
    ss << in.rdbuf();
    Log::Info("Consent: read " + path);
    return FromText(ss.str(), path);
}

// Holds a bare pointer to the service, so a form must not be shown once the service is destroyed.
class SimulatedConsent::Form : public IConsentForm {
public:
    explicit Form(SimulatedConsent* owner) : owner_(owner) {}
    void Show(std::function<void(ConsentError)> onDismissed) override {
        // The closures below capture this copy and not the form, so the form may be released
        // before its answer arrives.
        SimulatedConsent* owner = owner_;
        // A configured error is answered without the panel ever being asked.
        if (owner->config_.showError) {
            owner->Later([onDismissed, e = owner->config_.showError] { onDismissed(e); });
            return;
        }
        bool shown = Consent::PresentForm([owner, onDismissed](bool consented) {
            // Declining leaves the status where it was: consent still required.
            if (consented) owner->SetStatus(ConsentStatus::Obtained);
            owner->Later([onDismissed] { onDismissed(std::nullopt); });
        });
        // PresentForm returned false, so the error is answered from here and onDismissed still
        // gets its call.
        if (!shown) owner->Later([onDismissed] { onDismissed(std::string("the form has nowhere to show")); });
    }

private:
    SimulatedConsent* owner_;
};

SimulatedConsent::SimulatedConsent(SimulatedConsentConfig config) : config_(std::move(config)) {}

SimulatedConsent::~SimulatedConsent() {
    // Set before joining, so that sleeping threads stop early and drop their answers, and Later
    // starts no new ones.
    closing_ = true;
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The threads are moved out under the lock but joined without it: each one takes the mutex
        // to finish, so joining while holding it would deadlock.
        threads.swap(threads_);
    }
    for (auto& t : threads) t.join();
}

// Starts one thread per answer and keeps it until the destructor joins it, so the list grows with
// each request. Once closing has begun, the function is dropped without being called.
void SimulatedConsent::Later(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closing_) return;
    // Cut to whole milliseconds: 0.25 seconds becomes 250.
    auto delay = std::chrono::milliseconds(long(config_.delaySeconds * 1000));
    // Counted before the thread starts, so a WaitForAnswers right after the request can't find
    // zero and return too early.
    ++waiting_;
    threads_.emplace_back([this, fn = std::move(fn), delay] {
        // Sleeps in steps of 5 ms, so that closing doesn't have to wait out a delay of up to 30
        // seconds.
        auto until = std::chrono::steady_clock::now() + delay;
        while (!closing_ && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Runs without the mutex, since answers call Later and SetStatus, which lock it. The count
        // drops only afterwards, so an answer that makes a new request takes it from 1 to 2 and
        // back to 1, never through zero.
        if (!closing_) fn();
        std::lock_guard<std::mutex> lock(mutex_);
        --waiting_;
        answered_.notify_all();
    });
}

// Not for use inside an answer: that answer is still counted, so the wait would last the full time
// and return false.
bool SimulatedConsent::WaitForAnswers(std::chrono::milliseconds most) {
    std::unique_lock<std::mutex> lock(mutex_);
    return answered_.wait_for(lock, most, [this] { return waiting_ == 0; });
}

void SimulatedConsent::Update(const ConsentRequestParameters&, std::function<void(ConsentError)> done) {
    // Counts calls, including those that end in an error.
    ++updates_;
    Later([this, done] {
        // On this path the status stays as it was and no form becomes available.
        if (config_.updateError) {
            done(config_.updateError);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Only the first successful update sets the status. A repeat leaves it alone, so
            // consent obtained in between isn't reset to required.
            if (!updated_) {
                updated_ = true;
                status_ = config_.status.value_or(config_.consentRequired ? ConsentStatus::Required
                                                                          : ConsentStatus::NotRequired);
            }
        }
        done(std::nullopt);
    });
}

// False until an update has succeeded, whatever the configuration says. After that an explicit
// formAvailable wins over consentRequired.
bool SimulatedConsent::IsConsentFormAvailable() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return updated_ && config_.formAvailable.value_or(config_.consentRequired);
}

// Doesn't look at IsConsentFormAvailable: unless loadError is set, a form is delivered.
void SimulatedConsent::LoadForm(std::function<void(std::shared_ptr<IConsentForm>, ConsentError)> done) {
    Later([this, done] {
        if (config_.loadError) done(nullptr, config_.loadError);
        else done(std::make_shared<Form>(this), std::nullopt);
    });
}

ConsentStatus SimulatedConsent::GetConsentStatus() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return status_;
}

// Leaves updated_ alone, so a status set before the first successful update is overwritten by it.
void SimulatedConsent::SetStatus(ConsentStatus s) {
    std::lock_guard<std::mutex> lock(mutex_);
    status_ = s;
}

SimulatedConsentConfig SimulatedConsentConfig::ForRun(const std::string& dataDir, const std::string& file) {
    std::string path = file.empty() ? (std::filesystem::path(dataDir) / "consent.json").string() : file;
    // Logged here because FromFile treats a missing file as normal and stays silent; it then
    // returns the defaults.
    if (!file.empty() && !std::filesystem::exists(path))
        Log::Error("Consent: no file " + path + "; no consent is needed in this run");
    return FromFile(path);
}

}  // namespace cb
