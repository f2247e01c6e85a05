#pragma once
// The advertising-consent service, behind an interface the platform fills in: it updates what is
// known of the player's consent, says whether a form can be shown, loads it and reports the
// status. Every callback may come on a thread of the service's own.
//
// A service does not draw its form itself: it asks the game's form presenter to show the
// consent panel and hears the player's answer back (Consent::PresentForm).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cb {

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
enum class DebugGeography { Disabled, EEA, NotEEA };

struct ConsentDebugSettings {
    DebugGeography debugGeography = DebugGeography::Disabled;
    // Devices the debug geography applies to; on any other device it has no effect.
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    ConsentDebugSettings debugSettings;
};

using ConsentError = std::optional<std::string>;  // none: no error

class IConsentForm {
public:
    virtual ~IConsentForm() = default;
    // `onDismissed` runs once the player has closed the form (with an error if it could not show).
    virtual void Show(std::function<void(ConsentError)> onDismissed) = 0;
};

class IConsentService {
public:
    virtual ~IConsentService() = default;
    virtual void Update(const ConsentRequestParameters& request, std::function<void(ConsentError)> done) = 0;
    virtual bool IsConsentFormAvailable() const = 0;
    virtual void LoadForm(std::function<void(std::shared_ptr<IConsentForm>, ConsentError)> done) = 0;
    virtual ConsentStatus GetConsentStatus() const = 0;
};

// The game's side of a shown form: put the panel up and, once the player has answered, call
// `answer` with true for consent. Called on any thread.
class IConsentFormPresenter {
public:
    virtual ~IConsentFormPresenter() = default;
    virtual void Present(std::function<void(bool consented)> answer) = 0;
};

class Consent {
public:
    // The installer keeps the service alive until it installs nullptr.
    static void SetService(IConsentService* service);
    static IConsentService* Service();
    // The presenter is set and cleared by the panel that shows the form.
    static void SetPresenter(IConsentFormPresenter* presenter);
    // Any thread. Without a presenter the form cannot be shown: false, and `answer` never runs.
    static bool PresentForm(std::function<void(bool consented)> answer);
};

}  // namespace cb
