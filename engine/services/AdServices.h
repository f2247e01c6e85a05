#pragma once
// Where the game finds its ad networks, the attribution SDK and the video presenter: their slots
// of Services under the ad stacks' names. The app installs the simulated networks at start-up,
// tests install fakes; nothing installed means the stacks stay without videos.
//
// Reachability: whether the device has a network connection right now. The ad stacks ask before
// retrying; the default answer is yes.
#include <atomic>
#include <functional>
#include <mutex>

#include "engine/services/Services.h"

namespace cb {

class AdServices {
public:
    static void SetAdmob(IAdmobSdk* sdk) { Services::admob = sdk; }
    static void SetMax(IMaxSdk* sdk) { Services::max = sdk; }
    static void SetAdjust(IAdjustSdk* sdk) { Services::adjust = sdk; }
    static void SetPresenter(IAdPresenter* presenter) { Services::adPresenter = presenter; }
    static IAdmobSdk* GetAdmob() { return Services::admob; }
    static IMaxSdk* GetMax() { return Services::max; }
    static IAdjustSdk* GetAdjust() { return Services::adjust; }
    static IAdPresenter* GetPresenter() { return Services::adPresenter; }

    static void SetReachability(std::function<bool()> isReachable) {
        std::lock_guard<std::mutex> lock(Services::reachabilityLock);
        Services::reachability = std::move(isReachable);
    }
    static bool IsNetworkReachable() {
        std::lock_guard<std::mutex> lock(Services::reachabilityLock);
        return !Services::reachability || Services::reachability();
    }

    static void Clear() {
        Services::admob = nullptr;
        Services::max = nullptr;
        Services::adjust = nullptr;
        Services::adPresenter = nullptr;
        SetReachability(nullptr);
    }
};

}  // namespace cb
