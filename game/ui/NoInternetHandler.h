#pragma once
// The connectivity gate: while the device cannot reach the internet, a no-internet panel covers
// the game. It runs only when the remote switch No_Internet_Test is on 2 s after the gate is
// enabled; then it waits 10 s more and probes CHECK_URL (a GET with a 4 s time-out) 5 s after each
// probe ends. The panel goes up on the first failed probe and comes down 0.833 s after the first
// one that succeeds; it changes only when the state does. Its retry button probes at once unless
// a probe is in flight. The game underneath is left as it is.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace cb {

class NoInternetHandler : public Component {
public:
    static inline NoInternetHandler* instance = nullptr;

    Ref<GameObject> noNetwork;  // the panel
    std::string CHECK_URL;      // a setting: connectivityCheckUrl
    static constexpr float CHECK_INTERVAL = 5.0f;
    static constexpr int REQUEST_TIMEOUT = 4;
    static constexpr float kStartDelay = 2, kFirstWait = 10, kCloseDelay = 0.833f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void DelayCall();
    void StartNetworkCheck();
    void StopNetworkCheck();
    Routine NetworkLookout();
    Routine CheckInternetConnection();
    // The panel's retry button.
    void RetryConnection();
    Routine CloseNetworkPanel();

    bool watching() const { return static_cast<bool>(networkRoutine); }
    bool isChecking() const { return isChecking_; }
    bool noInternet() const { return noInternet_; }

private:
    RoutineId networkRoutine;
    bool isChecking_ = false;
    bool noInternet_ = false;
};

}  // namespace cb
