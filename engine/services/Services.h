#pragma once
// Every service the game reaches outside itself, in one list. The app fills the slots at
// start-up with this machine's implementations (platform/services), a test with its fakes; an
// empty slot means the feature quietly does without. A slot does not own what it points at:
// whoever fills it keeps the service alive until it puts nullptr back.
//
// The game mostly reaches these through its own facades (Vibration, BrowserOpener, StoreReview,
// AnalyticsServices, AdServices, Http, RemoteConfig, Consent), which add the game's rules (the
// vibration switch, the log lines, the address checks). A new service gets its interface beside
// this file and its slot here; the app fills it in app/MachineServices.cpp.
#include <atomic>
#include <functional>
#include <mutex>

#include "engine/services/Consent.h"
#include "engine/services/Http.h"
#include "engine/services/IAdPresenter.h"
#include "engine/services/IAdjustSdk.h"
#include "engine/services/IAdmobSdk.h"
#include "engine/services/IAppMetricaSdk.h"
#include "engine/services/IBrowserOpener.h"
#include "engine/services/IFirebaseAnalyticsSdk.h"
#include "engine/services/IGameAnalyticsSdk.h"
#include "engine/services/IMaxSdk.h"
#include "engine/services/IStoreReview.h"
#include "engine/services/IVibration.h"
#include "engine/services/RemoteConfig.h"

namespace cb {

struct Services {
    // Main thread.
    static inline IVibration* vibration = nullptr;
    static inline IBrowserOpener* browser = nullptr;
    static inline IStoreReviewService* storeReview = nullptr;
    // Atomic because revenue reports arrive on the ad networks' own threads.
    static inline std::atomic<IFirebaseAnalyticsSdk*> firebase{nullptr};
    static inline std::atomic<IGameAnalyticsSdk*> gameAnalytics{nullptr};
    static inline std::atomic<IAppMetricaSdk*> appMetrica{nullptr};
    // The ad networks, the attribution SDK (reached from the networks' threads) and where a
    // network shows its video.
    static inline std::atomic<IAdmobSdk*> admob{nullptr};
    static inline std::atomic<IMaxSdk*> max{nullptr};
    static inline std::atomic<IAdjustSdk*> adjust{nullptr};
    static inline std::atomic<IAdPresenter*> adPresenter{nullptr};
    // Whether the device has a network connection now (the ad stacks ask before retrying);
    // empty means yes. Read and written under the lock.
    static inline std::mutex reachabilityLock;
    static inline std::function<bool()> reachability;
    // The web client, the remote configuration and the consent service, which answer on threads
    // of their own.
    static inline std::atomic<IHttpClient*> http{nullptr};
    static inline std::atomic<IRemoteConfig*> remoteConfig{nullptr};
    static inline std::atomic<IConsentService*> consent{nullptr};

    // Empties every slot (tests, shutdown).
    static void Clear() {
        vibration = nullptr;
        browser = nullptr;
        storeReview = nullptr;
        firebase = nullptr;
        gameAnalytics = nullptr;
        appMetrica = nullptr;
        admob = nullptr;
        max = nullptr;
        adjust = nullptr;
        adPresenter = nullptr;
        {
            std::lock_guard<std::mutex> lock(reachabilityLock);
            reachability = nullptr;
        }
        http = nullptr;
        remoteConfig = nullptr;
        consent = nullptr;
    }
};

}  // namespace cb
