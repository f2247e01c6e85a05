#pragma once
// Where the game finds its ad networks, the attribution SDK and the video presenter. The app
// installs the simulated networks at start-up, tests install fakes; nothing installed means the
// stacks stay without videos. The locator does not own what it is given: whoever installs keeps
// it alive until it installs nullptr in its place.
//
// Reachability: whether the device has a network connection right now. The ad stacks ask before
// retrying; the default answer is yes.
#include <atomic>
#include <functional>
#include <mutex>

#include "engine/services/IAdPresenter.h"
#include "engine/services/IAdjustSdk.h"
#include "engine/services/IAdmobSdk.h"
#include "engine/services/IMaxSdk.h"

namespace cb {

class AdServices {
public:
    static void SetAdmob(IAdmobSdk* sdk) { admob_ = sdk; }
    static void SetMax(IMaxSdk* sdk) { max_ = sdk; }
    static void SetAdjust(IAdjustSdk* sdk) { adjust_ = sdk; }
    static void SetPresenter(IAdPresenter* presenter) { presenter_ = presenter; }
    static IAdmobSdk* GetAdmob() { return admob_; }
    static IMaxSdk* GetMax() { return max_; }
    static IAdjustSdk* GetAdjust() { return adjust_; }
    static IAdPresenter* GetPresenter() { return presenter_; }

    static void SetReachability(std::function<bool()> isReachable) {
        std::lock_guard<std::mutex> lock(ReachabilityLock());
        Reachability() = std::move(isReachable);
    }
    static bool IsNetworkReachable() {
        std::lock_guard<std::mutex> lock(ReachabilityLock());
        return !Reachability() || Reachability()();
    }

    static void Clear() {
        admob_ = nullptr;
        max_ = nullptr;
        adjust_ = nullptr;
        presenter_ = nullptr;
        SetReachability(nullptr);
    }

private:
    // Atomic: revenue reports reach the attribution SDK from the networks' threads.
    static inline std::atomic<IAdmobSdk*> admob_{nullptr};
    static inline std::atomic<IMaxSdk*> max_{nullptr};
    static inline std::atomic<IAdjustSdk*> adjust_{nullptr};
    static inline std::atomic<IAdPresenter*> presenter_{nullptr};
    static std::function<bool()>& Reachability() {
        static std::function<bool()> f;
        return f;
    }
    static std::mutex& ReachabilityLock() {
        static std::mutex m;
        return m;
    }
};

}  // namespace cb
