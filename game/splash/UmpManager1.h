#pragma once
// The advertising-consent flow of the splash scene, run once a start:
//
//   network check (HEAD, 5 s) -> consent information update -> (form load -> form shown)
//   -> status -> OnCallBack(value) on the main thread
//
// OnCallBack activates the age and ads notice and stores the outcome under "ConsentValue":
// 1 when consent is not required or obtained, or when the update itself failed; 0 when it is
// required, unknown, or there was no network. Every path ends there, so the splash always
// moves on to the notice. A form that fails to load ends the flow with the status the update
// left (so a region that needs consent gives 0).
//
// The consent service answers on threads of its own; what follows its answers only asks the
// service and logs until the end is queued on MainThreadDispatcher.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/services/Consent.h"

namespace cb {

class UmpManager1 : public Component {
public:
    static inline UmpManager1* instance = nullptr;

    Ref<GameObject> AgeConsentPanel;  // activated when the flow ends
    std::string checkUrl;             // the connectivity check's address (a setting)
    float checkTimeoutSeconds = 5;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    Routine CheckInternetConnection(std::function<void(bool)> interNetworkAction);
    void ShowConsentForm();
    void OnConsentInfoUpdated(ConsentError error);
    void LoadForm();
    void OnLoadConsentForm(std::shared_ptr<IConsentForm> consentForm, ConsentError error);
    void OnShowForm(ConsentError error);
    void ProcessConsentStatus();
    void HandleNoInternet();
    void HandleConsentUpdateError();
    // Main thread.
    void OnCallBack(bool consentValue);

    bool ended() const { return ended_; }

private:
    void EndWith(bool value);  // any thread: queues OnCallBack
    bool ended_ = false;
};

}  // namespace cb
