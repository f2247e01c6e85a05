/*
 * Runs a chain of asynchronous steps that ends in one stored yes or no. Start launches the network
 * check, whose result either begins the consent update or ends the flow; each service answer then
 * picks the next step or goes to ProcessConsentStatus. Callbacks hold a Ref and test it, so an
 * answer that comes after this component is gone is dropped without storing anything. Endings that
 * come from callbacks are queued for the main thread, where ended_ lets the first one through and
 * ignores the rest.
 */
#include "game/splash/UmpManager1.h"

#include <exception>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/Http.h"
#include "game/services/MainThreadDispatcher.h"
#include "game/vocab/StoredKeys.h"

namespace cb {

void UmpManager1::Awake() { instance = this; }

void UmpManager1::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void UmpManager1::Start() {
    try {
        Ref<UmpManager1> self(this);
        std::function<void(bool)> afterCheck = [self](bool available) {
            UmpManager1* me = self.get();
            if (!me) return;
            if (available) {
                // The outer try covers only the starting of the coroutine. This callback can run
                // frames later, so it needs its own catch, for instance when ShowConsentForm
                // throws because there is no service.
                try {
                    me->ShowConsentForm();
                } catch (const std::exception& e) {
                    Log::Error(std::string("Consent request failed: ") + e.what());
                    me->HandleNoInternet();
                }
            } else {
                me->HandleNoInternet();
            }
        };
        StartCoroutine(CheckInternetConnection(afterCheck));
    } catch (const std::exception& e) {
        Log::Error(std::string("Connectivity check failed to start: ") + e.what());
        // Start is already on the main thread, so the flow can end here directly without the
        // queue.
        OnCallBack(false);
    }
}

Routine UmpManager1::CheckInternetConnection(std::function<void(bool)> interNetworkAction) {
    HttpRequest req;
    req.method = HttpRequest::Method::Head;
    req.url = checkUrl;
    req.timeoutSeconds = checkTimeoutSeconds;
    auto request = WebRequest::Send(req);
    while (!request->isDone()) co_await NextFrame{};
    bool available = request->response().Succeeded();
    interNetworkAction(available);
    if (available) {
        Log::Info(" Internet is available.");
    } else {
        Log::Info(" No Internet connection. Error 404:");
        const HttpResponse& r = request->response();
        // An empty error text means the status code tells more: with no error and status 503 the
        // line ends in "status 503".
        Log::Info("Connectivity check: " + (r.error.empty() ? "status " + std::to_string(r.status) : r.error));
    }
}

void UmpManager1::ShowConsentForm() {
    IConsentService* service = Consent::Service();
    if (!service) throw std::runtime_error("no consent service");
    ConsentRequestParameters request;
    request.tagForUnderAgeOfConsent = false;
    request.debugSettings.debugGeography = DebugGeography::EEA;
    request.debugSettings.testDeviceHashedIds = {""};
    Ref<UmpManager1> self(this);
    service->Update(request, [self](ConsentError error) {
        if (UmpManager1* me = self.get()) me->OnConsentInfoUpdated(error);
    });
}

void UmpManager1::OnConsentInfoUpdated(ConsentError error) {
    IConsentService* service = Consent::Service();
    if (error) {
        Log::Error("Consent info update error: " + *error);
        HandleConsentUpdateError();
    } else if (service && service->IsConsentFormAvailable()) {
        LoadForm();
    } else {
        ProcessConsentStatus();
    }
}

void UmpManager1::LoadForm() {
    IConsentService* service = Consent::Service();
    if (!service) {
        ProcessConsentStatus();
        return;
    }
    Ref<UmpManager1> self(this);
    service->LoadForm([self](std::shared_ptr<IConsentForm> form, ConsentError error) {
        if (UmpManager1* me = self.get()) me->OnLoadConsentForm(std::move(form), error);
    });
}

void UmpManager1::OnLoadConsentForm(std::shared_ptr<IConsentForm> consentForm, ConsentError error) {
    IConsentService* service = Consent::Service();
    if (error || !consentForm || !service) {
        Log::Error("Load consent form error: " + error.value_or("no form"));
        ProcessConsentStatus();  // the status the update left decides
        return;
    }
    // The form is shown only while consent is still outstanding. A player whose status is already
    // Obtained goes straight to the end with 1 and is not asked again.
    if (service->GetConsentStatus() != ConsentStatus::Required) {
        ProcessConsentStatus();
        return;
    }
    Ref<UmpManager1> self(this);
    consentForm->Show([self](ConsentError showError) {
        if (UmpManager1* me = self.get()) me->OnShowForm(showError);
    });
}

void UmpManager1::OnShowForm(ConsentError error) {
    // A failed showing does not end the flow by itself: the status is read either way, so if it is
    // still Required the result is 0.
    if (error) Log::Error("Show form error: " + *error);
    ProcessConsentStatus();
}

void UmpManager1::ProcessConsentStatus() {
    IConsentService* service = Consent::Service();
    ConsentStatus status = service ? service->GetConsentStatus() : ConsentStatus::Unknown;
    // Starts as no, so Required and Unknown, or a service that has gone, give 0 without setting
    // it.
    bool value = false;
    switch (status) {
        case ConsentStatus::NotRequired:
            Log::Info("Consent is not required.");
            value = true;
            break;
        case ConsentStatus::Obtained:
            Log::Info("Consent obtained.");
            value = true;
            break;
        case ConsentStatus::Required: Log::Info("Consent is required and not yet obtained."); break;
        case ConsentStatus::Unknown: break;
    }
    EndWith(value);
}

void UmpManager1::HandleNoInternet() {
    Ref<UmpManager1> self(this);
    MainThreadDispatcher::Enqueue([self] {
        Log::Info("No interNet Method called.");
        if (UmpManager1* me = self.get()) me->OnCallBack(false);
    });
}

// The status is not read on this path, unlike a form that fails to load or show.
void UmpManager1::HandleConsentUpdateError() { EndWith(true); }

void UmpManager1::EndWith(bool value) {
    Ref<UmpManager1> self(this);
    // The value is captured by copy because the queued call runs after this method has returned.
    MainThreadDispatcher::Enqueue([self, value] {
        if (UmpManager1* me = self.get()) me->OnCallBack(value);
    });
}

void UmpManager1::OnCallBack(bool consentValue) {
    // The first outcome wins: a later call neither changes the stored value nor activates the
    // panel again. The plain bool needs no lock as long as calls stay on the main thread.
    if (ended_) return;
    ended_ = true;
    if (GameObject* panel = AgeConsentPanel.get()) panel->SetActive(true);
    keys::ConsentValue.Set(consentValue ? 1 : 0);
    Log::Info(std::string("Consent flow ended: ConsentValue ") + (consentValue ? "1" : "0"));
}

}  // namespace cb
