#pragma once
// Ad revenue to the Adjust attribution SDK: one tracked record per paid video, in "USD".
//   first stack:  source "admob_sdk", revenue as the AdMob reports compute it
//   second stack: source "applovin_max_sdk", the impression's network as the revenue network,
//                 "<format>_<ad unit>_<network>" as the revenue unit, and a callback parameter
//                 "adapter_details" holding {"adapter","ad_format","placement","ad_unit_id"} as JSON
// The ad networks report from their own threads: nothing here touches game state.
#include <atomic>
#include <string>

#include "engine/core/Component.h"
#include "engine/services/IAdjustSdk.h"
#include "engine/services/IAdmobSdk.h"
#include "engine/services/IMaxSdk.h"

namespace cb {

class AdjustCustomEvent : public Component {
public:
    static inline std::atomic<AdjustCustomEvent*> Instance{nullptr};

    static void SendAdmobRevEvent(const AdValue& adValue);
    static void SendMaxRevEvent(const MaxAdInfo& impressionData);
    // The records, as they are tracked.
    static AdjustAdRevenue AdmobRecord(const AdValue& adValue);
    static AdjustAdRevenue MaxRecord(const MaxAdInfo& impressionData);

    void Awake() override { Instance = this; }
    void OnDestroy() override {
        AdjustCustomEvent* self = this;
        Instance.compare_exchange_strong(self, nullptr);
    }
};

}  // namespace cb
