#pragma once
// Every service the game reaches outside itself, in one list. The app fills the slots at
// start-up with this machine's implementations (platform/services), a test with its fakes; an
// empty slot means the feature quietly does without. A slot does not own what it points at:
// whoever fills it keeps the service alive until it puts nullptr back.
//
// The game mostly reaches these through its own facades (Vibration, BrowserOpener, StoreReview,
// AnalyticsServices), which add the game's rules (the vibration switch, the log lines). A new
// service gets its interface beside this file and its slot here.
#include <atomic>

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
    }
};

}  // namespace cb
