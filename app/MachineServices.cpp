/*
 * Builds the services of one run, publishes plain pointers to them in the global Services slots,
 * and owns them until its destructor empties the slots. While the run lasts, a world system hands
 * the frame number to the journals and the elapsed time to the ad networks, and Settle blocks
 * until background work has come to rest. That system keeps references into this object, so the
 * world must be destroyed first.
 */
#include "app/MachineServices.h"

#include "engine/core/Log.h"
#include "engine/core/ThreadPool.h"
#include "engine/core/World.h"
#include "engine/services/Services.h"
#include "game/services/device/DeviceInfo.h"
#include "platform/services/AnalyticsJournals.h"
#include "platform/services/BrowserOpenerDesktop.h"
#include "platform/services/CurlHttpClient.h"
#include "platform/services/HttpRemoteConfig.h"
#include "platform/services/SimAdNetworks.h"
#include "platform/services/SimulatedConsent.h"
#include "platform/services/StoreReviewDesktop.h"
#include "platform/services/VibrationDesktop.h"

namespace cb {

class MachineServices::FrameClock : public WorldSystem {
public:
    FrameClock(AnalyticsJournals& journals, SimAdNetworks& ads) : journals_(journals), ads_(ads) {}
    void Tick(World& world) override {
        journals_.journal.NoteFrame(world.time.frameCount);
        ads_.Advance(world.time.unscaledDeltaTime);
    }

private:
    AnalyticsJournals& journals_;
    SimAdNetworks& ads_;
};

namespace {

// Simulates a phone when the command line names one: its hardware name and board decide the
// processor class.
void SimulateDevice(const Options& o) {
    // With only one of the two names given, the other field of the overrides keeps its default.
    if (o.deviceHardware.empty() && o.deviceBoard.empty()) return;
    DeviceOverrides d;
    if (!o.deviceHardware.empty()) d.hardware = o.deviceHardware;
    if (!o.deviceBoard.empty()) d.board = o.deviceBoard;
    DeviceInfo::InstallOverrides(d);
}

}  // namespace

MachineServices::MachineServices(const Options& o, const std::string& remoteConfigUrl)
    : journals_(std::make_unique<AnalyticsJournals>(o.dataDir)),
      vibration_(std::make_unique<VibrationDesktop>()),
      http_(std::make_unique<CurlHttpClient>()),
      remoteConfig_(std::make_unique<HttpRemoteConfig>(remoteConfigUrl)),
      consent_(std::make_unique<SimulatedConsent>(SimulatedConsentConfig::ForRun(o.dataDir, o.consentFile))),
      browser_(std::make_unique<BrowserOpenerDesktop>()),
      storeReview_(std::make_unique<StoreReviewDesktop>()),
      ads_(std::make_unique<SimAdNetworks>(SimAdsConfig::Load(o.dataDir, o.adsFile), o.seed)) {
    SimulateDevice(o);
    Services::firebase = &journals_->firebase;
    Services::gameAnalytics = &journals_->gameAnalytics;
    Services::appMetrica = &journals_->appMetrica;
    Services::adjust = &journals_->adjust;
    Services::vibration = vibration_.get();
    Services::http = http_.get();
    Services::remoteConfig = remoteConfig_.get();
    Services::consent = consent_.get();
    Services::browser = browser_.get();
    Services::storeReview = storeReview_.get();
    Services::admob = &ads_->admob();
    Services::max = &ads_->max();
    // The value is copied into the callback, which therefore never reaches back into ads_ and
    // gives the same answer for the whole run.
    bool reachable = ads_->reachable();
    std::lock_guard<std::mutex> lock(Services::reachabilityLock);
    Services::reachability = [reachable] { return reachable; };
}

MachineServices::~MachineServices() {
    // The slots are emptied before any service dies, so none is left pointing at a destroyed
    // object. The members not reset here are destroyed after this body, when no slot refers to
    // them any more.
    Services::Clear();
    http_.reset();
    remoteConfig_.reset();
    ads_.reset();
    consent_.reset();
    journals_.reset();
    DeviceInfo::Reset();
}

void MachineServices::Settle() {
    // Each wait is bounded by the longest a request or a simulated answer may take.
    constexpr std::chrono::seconds kMost{15};
    // The pool is emptied first, so that a request started by one of its jobs is already under way
    // when the next wait begins.
    ThreadPool::Shared().WaitIdle();
    // Each wait has its own 15 seconds, so the two can take up to 30 together. If the first one
    // fails the second is skipped, and the run goes on after the warning.
    bool settled = http_->WaitForRequests(kMost) && consent_->WaitForAnswers(kMost);
    if (!settled) Log::Warning("A web request or a consent answer outlasted its time-out");
    ThreadPool::Shared().WaitIdle();  // what their answers handed to the pool
}

void MachineServices::AttachTo(World& world) { world.AddSystem(std::make_unique<FrameClock>(*journals_, *ads_)); }

}  // namespace cb
