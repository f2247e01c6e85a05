#pragma once
// Where the game finds its analytics SDKs: the three analytics slots of Services under the
// names the game has always used. Nothing installed means the deliveries are dropped quietly.
#include "engine/services/Services.h"

namespace cb {

class AnalyticsServices {
public:
    static void SetFirebase(IFirebaseAnalyticsSdk* sdk) { Services::firebase = sdk; }
    static void SetGameAnalytics(IGameAnalyticsSdk* sdk) { Services::gameAnalytics = sdk; }
    static void SetAppMetrica(IAppMetricaSdk* sdk) { Services::appMetrica = sdk; }
    static IFirebaseAnalyticsSdk* GetFirebase() { return Services::firebase; }
    static IGameAnalyticsSdk* GetGameAnalytics() { return Services::gameAnalytics; }
    static IAppMetricaSdk* GetAppMetrica() { return Services::appMetrica; }
    // Takes every SDK out again.
    static void Clear() {
        Services::firebase = nullptr;
        Services::gameAnalytics = nullptr;
        Services::appMetrica = nullptr;
    }
};

}  // namespace cb
