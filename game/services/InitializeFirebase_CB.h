#pragma once
// The Firebase Analytics event log. Every gameplay event goes through
// InitializeFirebase_CB::_Instance->LogFirebaseEvent(name): the name is checked on a worker of
// the thread pool and the event reaches the SDK on the main thread, through ThreadDispatcher,
// after the per-frame work of a later frame. An invalid name is never sent; it only leaves
// "Firebase Event Error: " lines in the log.
#include <array>
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace cb {

class InitializeFirebase_CB : public Component {
public:
    // Set when the component is created, cleared when it goes; its object survives scene loads.
    static inline InitializeFirebase_CB* _Instance = nullptr;

    // Names Firebase keeps for itself, compared without regard to letter case.
    static constexpr std::array<std::string_view, 32> ReservedEventNames = {
        "ad_activeview", "ad_click", "ad_exposure", "ad_impression", "ad_query", "ad_reward",
        "adunit_exposure", "app_background", "app_clear_data", "app_exception", "app_remove",
        "app_store_refund", "app_store_subscription_cancel", "app_store_subscription_convert",
        "app_store_subscription_renew", "app_update", "app_upgrade", "dynamic_link_app_open",
        "dynamic_link_app_update", "dynamic_link_first_open", "error", "first_open", "first_visit",
        "in_app_purchase", "notification_dismiss", "notification_foreground", "notification_open",
        "notification_receive", "os_update", "session_start", "session_start_with_rollout",
        "user_engagement"};

    void Awake() override;
    void OnDestroy() override;

    // Any thread; returns at once.
    void LogFirebaseEvent(const std::string& CustomEvent);

    // Pure, any thread. A name is sent only when it is 1 to 40 characters (UTF-8 code points)
    // long, starts with a letter, holds only word characters (letters, digits, underscore), is
    // not one of the reserved names and does not start with "firebase_", "google_" or "ga_"
    // (both checks ignore ASCII letter case). Letters and digits beyond ASCII are told apart by
    // the C library's Unicode tables; bytes that are not valid UTF-8 make the name invalid.
    static bool IsValidEventName(std::string_view eventName);

private:
    // Runs on a pool worker. Static: the component may be gone by the time the worker runs.
    static void HandleLoggingInBackground(const std::string& customEventObject);
};

}  // namespace cb
