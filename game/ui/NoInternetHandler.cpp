/*
 * Watches the connection by probing a URL in a loop and shows or hides a panel when the result
 * changes. Enabling schedules DelayCall, which starts the loop if the remote switch is on;
 * disabling cancels both. The loop and the retry button share one probe routine, with isChecking_
 * keeping them from probing at the same time and noInternet_ remembering the last known state.
 */
#include "game/ui/NoInternetHandler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/Http.h"
#include "game/services/InitializeFirebase_CB.h"

namespace cb {

void NoInternetHandler::Awake() { instance = this; }

void NoInternetHandler::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void NoInternetHandler::OnEnable() {
    Ref<NoInternetHandler> self(this);
    Invoke(
        [self] {
            if (NoInternetHandler* me = self.get()) me->DelayCall();
        },
        kStartDelay);
}

void NoInternetHandler::OnDisable() {
    // Drops a DelayCall still pending, so a gate disabled within its first 2 s does not start
    // watching afterwards.
    CancelInvoke();
    StopNetworkCheck();
}

void NoInternetHandler::DelayCall() {
    if (InitializeFirebase_CB::No_Internet_Test) StartNetworkCheck();
}

void NoInternetHandler::StartNetworkCheck() {
    // A second start is ignored, which keeps it to one loop.
    if (networkRoutine) return;
    Log::Info("No-internet gate: watching the connection");
    networkRoutine = StartCoroutine(NetworkLookout());
}

void NoInternetHandler::StopNetworkCheck() {
    if (networkRoutine) StopCoroutine(networkRoutine);
    networkRoutine = {};
    // A probe in flight ends with the routines: a retry after the gate comes back must be heard.
    isChecking_ = false;
}

Routine NoInternetHandler::NetworkLookout() {
    co_await Realtime{kFirstWait};
    for (;;) {
        // If a retry's probe is in flight, the loop skips its turn. Its own probe is awaited, so
        // one that takes the full 4 s puts the next start 9 s after its own.
        if (!isChecking_) co_await CheckInternetConnection();
        co_await Realtime{CHECK_INTERVAL};
    }
}

Routine NoInternetHandler::CheckInternetConnection() {
    // Set before the first wait, so a retry pressed during the probe is turned away.
    isChecking_ = true;
    HttpRequest req;
    req.method = HttpRequest::Method::Get;
    req.url = CHECK_URL;
    req.timeoutSeconds = REQUEST_TIMEOUT;
    req.maxBodyBytes = 64 * 1024;  // the probe's page, not the internet
    auto request = WebRequest::Send(req);
    while (!request->isDone()) co_await NextFrame{};
    if (request->response().Succeeded()) {
        // Only a change of state acts: after three failures and a success, the panel is shown once
        // and its closing is started once.
        if (noInternet_) {
            noInternet_ = false;
            Log::Info("No-internet gate: back online");
            StartCoroutine(CloseNetworkPanel());
        }
    } else if (!noInternet_) {
        noInternet_ = true;
        const HttpResponse& r = request->response();
        Log::Info("No-internet gate: offline (" + (r.error.empty() ? "status " + std::to_string(r.status) : r.error) +
                  ")");
        if (GameObject* panel = noNetwork.get()) panel->SetActive(true);
    }
    isChecking_ = false;
}

Routine NoInternetHandler::CloseNetworkPanel() {
    co_await Realtime{kCloseDelay};
    // A probe that failed meanwhile keeps the panel up.
    if (noInternet_) co_return;
    if (GameObject* panel = noNetwork.get()) panel->SetActive(false);
}

void NoInternetHandler::RetryConnection() {
    if (isChecking_) return;
    StartCoroutine(CheckInternetConnection());
}

}  // namespace cb
