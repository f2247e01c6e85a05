#pragma once
// A headless world with the ad facade built as the game builds it, over the two simulated
// networks on a test clock that moves with the frames (1/60 s each), and recording analytics
// and attribution sinks. The log is captured with the game time of each line.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/services/AdServices.h"
#include "game/ads/AdsManager.h"
#include "game/ads/IntitializeAdmob.h"
#include "game/ads/Max_Ad_Manager.h"
#include "game/ads/RewardedVideoOverlay.h"
#include "game/services/GameSettings.h"
#include "game/services/InitializeFirebase_CB.h"
#include "game/services/device/DeviceInfo.h"
#include "platform/services/AdClock.h"
#include "platform/services/SimAdmobNetwork.h"
#include "platform/services/SimMaxNetwork.h"
#include "scenes/AdsFacade.h"
#include "tests/services/AnalyticsFixture.h"

namespace cb::test {

// Every report, from whichever thread it comes.
struct RevenueRecorder : IFirebaseAnalyticsSdk, IAppMetricaSdk, IGameAnalyticsSdk, IAdjustSdk {
    std::mutex mutex;
    std::vector<std::string> firebase;
    std::vector<std::pair<std::string, std::vector<FirebaseParameter>>> impressions;
    std::vector<AppMetricaAdRevenue> appMetrica;
    std::vector<AdjustAdRevenue> adjust;
    std::vector<std::string> gaSubscriptions;

    void LogEvent(const std::string& name) override { Add(firebase, name); }
    void LogEventWithParameters(const std::string& name, const std::vector<FirebaseParameter>& p) override {
        std::lock_guard<std::mutex> lock(mutex);
        impressions.emplace_back(name, p);
    }
    void ReportEvent(const std::string&, const std::string&) override {}
    void ReportAdRevenue(const AppMetricaAdRevenue& r) override { Add(appMetrica, r); }
    void TrackAdRevenue(const AdjustAdRevenue& r) override { Add(adjust, r); }
    void Initialize() override {}
    void AddProgressionEvent(GAProgressionStatus, const std::string&, const std::optional<std::string>&,
                             const std::optional<std::string>&, std::optional<int>) override {}
    void AddDesignEvent(const std::string&, std::optional<float>) override {}
    void AddErrorEvent(GAErrorSeverity, const std::string&) override {}
    void SubscribeMaxImpressions() override { Add(gaSubscriptions, std::string("max")); }
    void SubscribeAdMobImpressions(const std::string& unit) override { Add(gaSubscriptions, "admob:" + unit); }

    template <class T>
    void Add(std::vector<T>& to, T value) {
        std::lock_guard<std::mutex> lock(mutex);
        to.push_back(std::move(value));
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(mutex);
        firebase.clear();
        impressions.clear();
        appMetrica.clear();
        adjust.clear();
        gaSubscriptions.clear();
    }
    int Count(const std::string& event) {
        std::lock_guard<std::mutex> lock(mutex);
        return int(std::count(firebase.begin(), firebase.end(), event));
    }
};

class AdsFixture : public AnalyticsFixture {
protected:
    AdClock clock;
    std::unique_ptr<SimAdmobNetwork> admob;
    std::unique_ptr<SimMaxNetwork> max;
    RevenueRecorder sinks;
    AdsManager* ads = nullptr;

    SimAdmobConfig admobConfig;
    SimMaxConfig maxConfig;
    bool reachable = true;
    int deviceMemoryMb = 4096;

    void SetUp() override {
        AnalyticsFixture::SetUp();
        sinks.Clear();
        AnalyticsServices::SetFirebase(&sinks);
        AnalyticsServices::SetAppMetrica(&sinks);
        AnalyticsServices::SetGameAnalytics(&sinks);
        AdServices::SetAdjust(&sinks);
        {
            std::lock_guard<std::mutex> lock(timedMutex_);
            timed_.clear();
        }
        mainThread_ = std::this_thread::get_id();
        Log::SetHook([this](std::string_view line) {
            // Lines from a network's thread carry the time the main thread last published.
            double t = std::this_thread::get_id() == mainThread_ ? world.time.time : published_.load();
            std::lock_guard<std::mutex> lock(timedMutex_);
            timed_.emplace_back(t, std::string(line));
        });
        AdsManager::canShowAdmobRewarded = true;
        admobConfig.initDelay = 0.5;
        admobConfig.loadDelay = 1.0;
        maxConfig.initDelay = 0.5;
        maxConfig.loadDelay = 0.5;
    }

    void TearDown() override {
        ThreadPool::Shared().WaitIdle();
        Step(2);
        // Tests that run several cases start each on an empty world.
        for (GameObject* g : world.Roots()) world.Destroy(g);
        Step(1);
        if (clockSystem) world.RemoveSystem(clockSystem);
        clockSystem = nullptr;
        AdServices::Clear();
        admob.reset();
        max.reset();
        DeviceInfo::Reset();
        GameSettings::Reset();
        AdsManager::canShowAdmobRewarded = false;
        AnalyticsFixture::TearDown();
    }

    // The networks and the facade, as the app starts them.
    void Start(bool buildFacade = true) {
        DeviceOverrides d;
        d.memoryMb = deviceMemoryMb;
        DeviceInfo::InstallOverrides(d);
        admob = std::make_unique<SimAdmobNetwork>(clock, admobConfig, 7, reachable);
        max = std::make_unique<SimMaxNetwork>(clock, maxConfig, 8, reachable);
        AdServices::SetAdmob(admob.get());
        AdServices::SetMax(max.get());
        AdServices::SetReachability([r = reachable] { return r; });
        clockSystem = world.AddSystem(std::make_unique<NetworkClock>(*this));
        ThreadDispatcher::Initialize();
        world.CreateObject("Firebase")->AddComponent<InitializeFirebase_CB>();
        if (buildFacade) ads = BuildAdsFacade(world, true)->GetComponent<AdsManager>();
    }

    void StepSeconds(double seconds) {
        for (int i = 0, n = int(seconds * 60 + 0.5); i < n; ++i) {
            Step();
            // Firebase events are checked on a pool worker before they are queued.
            ThreadPool::Shared().WaitIdle();
        }
    }

    RewardedVideoOverlay* overlay() { return RewardedVideoOverlay::Instance; }
    // Plays the video showing now to its end (or closes it after `seconds`) and closes it.
    void WatchVideo(double seconds = 1e9) {
        ASSERT_TRUE(overlay() && overlay()->showing());
        for (double t = 0; t < seconds && !overlay()->ended(); t += 1.0 / 60) StepSeconds(1.0 / 60);
        overlay()->Close();
        StepSeconds(0.1);
    }

    // Game times at which a line was logged.
    std::vector<double> TimesOf(const std::string& line) {
        std::lock_guard<std::mutex> lock(timedMutex_);
        std::vector<double> out;
        for (auto& [t, l] : timed_)
            if (l == line) out.push_back(t);
        return out;
    }
    int Logged(const std::string& line) { return int(TimesOf(line).size()); }

private:
    // The networks' clock moves with the game's frames, as the app's does.
    struct NetworkClock : WorldSystem {
        explicit NetworkClock(AdsFixture& fixture) : f(fixture) {}
        void Tick(World& w) override {
            f.published_ = w.time.time;
            f.clock.Advance(w.time.unscaledDeltaTime);
            f.admob->Settle();
            f.max->Settle();
            f.admob->PumpMainThread();
        }
        AdsFixture& f;
    };
    WorldSystem* clockSystem = nullptr;
    std::thread::id mainThread_;
    std::atomic<double> published_{0};
    std::mutex timedMutex_;
    std::vector<std::pair<double, std::string>> timed_;
};

}  // namespace cb::test
