#pragma once
// This machine's implementation of every slot of Services (engine/services/Services.h) for one
// run of the game: all made and put in their slots here, in one place, and taken out again when
// the run ends (the web client first: it cancels and waits for requests whose answers reach the
// other services). Also the device the command line simulates.
//
//   MachineServices services(options, GameSettings::Current().remoteConfigUrl);
//   services.AttachTo(world);   // the ad networks live by the world's frames
#include <memory>
#include <string>

#include "app/Options.h"

namespace cb {

class World;
class AnalyticsJournals;
class BrowserOpenerDesktop;
class CurlHttpClient;
class HttpRemoteConfig;
class SimAdNetworks;
class SimulatedConsent;
class StoreReviewDesktop;
class VibrationDesktop;

class MachineServices {
public:
    // Main thread; the data folder exists. An empty address: the remote configuration has no
    // network.
    MachineServices(const Options& options, const std::string& remoteConfigUrl);
    ~MachineServices();
    MachineServices(const MachineServices&) = delete;
    MachineServices& operator=(const MachineServices&) = delete;

    // A world system moves the ad networks' clock by each frame's unscaled time, after the
    // tweens, and tells the journal the frame its off-thread deliveries are stamped with.
    void AttachTo(World& world);

    // Between the frames of a run with a fixed frame time: waits until the thread pool is idle,
    // no web request is in flight and the simulated consent service has given every answer
    // asked for (each at most its own time-out), so that what they send to the main thread
    // lands at the same frame every run.
    void Settle();

private:
    class FrameClock;
    std::unique_ptr<AnalyticsJournals> journals_;
    std::unique_ptr<VibrationDesktop> vibration_;
    std::unique_ptr<CurlHttpClient> http_;
    std::unique_ptr<HttpRemoteConfig> remoteConfig_;
    std::unique_ptr<SimulatedConsent> consent_;
    std::unique_ptr<BrowserOpenerDesktop> browser_;
    std::unique_ptr<StoreReviewDesktop> storeReview_;
    std::unique_ptr<SimAdNetworks> ads_;
};

}  // namespace cb
