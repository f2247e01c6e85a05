#pragma once
// The Firebase Analytics event log. Every gameplay event goes through
// InitializeFirebase_CB::_Instance->LogFirebaseEvent(name): the name is checked on a worker of
// the thread pool and the event reaches the SDK on the main thread, through ThreadDispatcher,
// after the per-frame work of a later frame. An invalid name is never sent; it only leaves
// "Firebase Event Error: " lines in the log.
//
// It also reads the remote configuration once a run. At its start the three mirrored switches
// come back from the stored settings (the previous run's values); a frame later the defaults are
// registered from a worker thread, the service's values are fetched and, on success, applied on
// the main thread in this order:
//
//   "Ads_Placement_V2"  "0"/"1" -> stored "AdPlacementTest" and AdPlacementTest
//   "No_Internet_Test"  "0"/"1" -> stored "No_Internet_Test" and No_Internet_Test (the gate)
//   "Drawing_Speed"     "0"/"1" -> stored "isPenSpeedAllow" and isPenSpeedAllow (pen speeds)
//   "Ads_Frequency"     "0" -> 0, "1" -> 1, any other text -> 2, stored under "Ads_Frequency"
//   "LED_Reward"        as a boolean -> whether the first ad stack loads rewarded videos
//
// Texts are compared exactly: " 1", "01" or "true" leave a switch as it was. The values are
// applied at most once a run; a failed, throttled or unfinished fetch leaves the mirrors as the
// last run stored them and the rewarded-video switch off.
#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace cb {

class InitializeFirebase_CB : public Component {
public:
    // Set when the component is created, cleared when it goes; its object survives scene loads.
    static inline InitializeFirebase_CB* _Instance = nullptr;

    // Names Firebase keeps for itself, compared without regard to letter case.
    static constexpr std::array<std::string_view, 32> ReservedEventNames = {"ad_activeview",
                                                                            "ad_click",
                                                                            "ad_exposure",
                                                                            "ad_impression",
                                                                            "ad_query",
                                                                            "ad_reward",
                                                                            "adunit_exposure",
                                                                            "app_background",
                                                                            "app_clear_data",
                                                                            "app_exception",
                                                                            "app_remove",
                                                                            "app_store_refund",
                                                                            "app_store_subscription_cancel",
                                                                            "app_store_subscription_convert",
                                                                            "app_store_subscription_renew",
                                                                            "app_update",
                                                                            "app_upgrade",
                                                                            "dynamic_link_app_open",
                                                                            "dynamic_link_app_update",
                                                                            "dynamic_link_first_open",
                                                                            "error",
                                                                            "first_open",
                                                                            "first_visit",
                                                                            "in_app_purchase",
                                                                            "notification_dismiss",
                                                                            "notification_foreground",
                                                                            "notification_open",
                                                                            "notification_receive",
                                                                            "os_update",
                                                                            "session_start",
                                                                            "session_start_with_rollout",
                                                                            "user_engagement"};

    // The remote switches, false until set; the first three are mirrored in the stored settings.
    static inline bool AdPlacementTest = false;
    static inline bool isPenSpeedAllow = false;
    static inline bool No_Internet_Test = false;

    // The last raw value read for each key; nothing else reads them.
    std::string AdPlacementTest1, No_Internet, penSpeed1, test1;
    bool test4 = false;

    // Real seconds the fetch may take before the run goes on without it (it reads as pending);
    // the service's own request gives up after its time-out either way.
    float fetchWaitSeconds = 8;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void InitializeFirebase();
    void FetchDataAsync();
    void FetchComplete();
    void FetchCompletePopUp();

    // The three mirrors from the stored settings (absent: false).
    static void ReadMirrors();
    // The pen-speed switch for readers that may run before any InitializeFirebase_CB has
    // started (a scene started on its own): the stored mirror is read on first use.
    static bool PenSpeedAllowed();
    // As at the start of a new run: mirrors unread, nothing applied (tests).
    static void ForgetMirrors();

    // Any thread; returns at once.
    void LogFirebaseEvent(const std::string& CustomEvent);

    // Pure, any thread. A name is sent only when it is 1 to 40 characters (UTF-8 code points)
    // long, starts with a letter, holds only word characters (letters, digits, underscore), is
    // not one of the reserved names and does not start with "firebase_", "google_" or "ga_"
    // (both checks ignore ASCII letter case). Letters and digits beyond ASCII are told apart by
    // the C library's Unicode tables; bytes that are not valid UTF-8 make the name invalid.
    static bool IsValidEventName(std::string_view eventName);

private:
    Routine StartRoutine();
    Routine WaitForFetch(std::shared_ptr<std::atomic<bool>> fetched);
    static inline bool mirrorsRead_ = false;
    static inline bool appliedThisRun_ = false;

    // Runs on a pool worker. Static: the component may be gone by the time the worker runs.
    static void HandleLoggingInBackground(const std::string& customEventObject);
};

}  // namespace cb
