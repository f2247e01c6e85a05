#pragma once
// Where the game finds its analytics SDKs. The app installs the local journals at start-up,
// tests install fakes; nothing installed means the deliveries are dropped quietly.
// The locator does not own what it is given: whoever installs keeps it alive until it
// installs nullptr in its place. Header-only, so the backends that implement the SDKs need
// nothing from the game library.
#include <atomic>

#include "game/services/IAppMetricaSdk.h"
#include "game/services/IFirebaseAnalyticsSdk.h"
#include "game/services/IGameAnalyticsSdk.h"

namespace cb {

class AnalyticsServices {
public:
    static void SetFirebase(IFirebaseAnalyticsSdk* sdk) { firebase_ = sdk; }
    static void SetGameAnalytics(IGameAnalyticsSdk* sdk) { gameAnalytics_ = sdk; }
    static void SetAppMetrica(IAppMetricaSdk* sdk) { appMetrica_ = sdk; }
    static IFirebaseAnalyticsSdk* GetFirebase() { return firebase_; }
    static IGameAnalyticsSdk* GetGameAnalytics() { return gameAnalytics_; }
    static IAppMetricaSdk* GetAppMetrica() { return appMetrica_; }
    // Takes every SDK out again.
    static void Clear() {
        firebase_ = nullptr;
        gameAnalytics_ = nullptr;
        appMetrica_ = nullptr;
    }

private:
    // Atomic because revenue reports arrive on the ad networks' own threads.
    static inline std::atomic<IFirebaseAnalyticsSdk*> firebase_{nullptr};
    static inline std::atomic<IGameAnalyticsSdk*> gameAnalytics_{nullptr};
    static inline std::atomic<IAppMetricaSdk*> appMetrica_{nullptr};
};

}  // namespace cb
