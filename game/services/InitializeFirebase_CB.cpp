/*
 * Checks analytics event names and forwards the valid ones, and carries the remote configuration
 * from service to game switches. The configuration path is a chain: Start reads the stored
 * mirrors, a worker registers the defaults, then come the fetch, a per-frame wait, the activation
 * and finally FetchCompletePopUp, which writes the switches. Service callbacks do not touch the
 * component directly; they queue an action on ThreadDispatcher, which checks a Ref to it on the
 * main thread. The switches and their guard flags are static, so they outlast any one component.
 */
#include "game/services/InitializeFirebase_CB.h"

#include "game/ads/AdsManager.h"

#include <locale.h>
#include <wctype.h>
#include <chrono>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ThreadPool.h"
#include "engine/core/World.h"
#include "engine/services/AnalyticsServices.h"
#include "engine/services/RemoteConfig.h"
#include "game/services/ThreadDispatcher.h"
#include "game/services/UserTimeChecker.h"
#include "game/vocab/Names.h"
#include "game/vocab/StoredKeys.h"

namespace cb {
namespace {

// Lies above 0x10FFFF, the highest Unicode code point, so it cannot collide with a decoded
// character.
constexpr char32_t kBadCodePoint = 0xFFFFFFFF;

// Reads one code point at `pos` and moves past it; malformed input gives kBadCodePoint.
char32_t NextCodePoint(std::string_view s, size_t& pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    // The caller must ensure pos < s.size(). At least this one byte is consumed even when the
    // input is malformed, so loops that call this until the end always finish.
    unsigned char b = byte(pos++);
    if (b < 0x80) return b;
    int extra = 0;
    char32_t cp = 0;
    // The lead byte tells how many continuation bytes follow and holds the top bits. For 0xC3
    // 0xA9, cp starts as 0x03, then becomes (0x03 << 6) | 0x29 = 0xE9.
    if ((b & 0xE0) == 0xC0) {
        extra = 1;
        cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2;
        cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3;
        cp = b & 0x07;
    } else {
        // A continuation byte with no lead before it, or a byte of 0xF8 and above.
        return kBadCodePoint;
    }
    for (int i = 0; i < extra; ++i) {
        // The byte that breaks the sequence is not consumed; the next call reads it as a start of
        // its own.
        if (pos >= s.size() || (byte(pos) & 0xC0) != 0x80) return kBadCodePoint;
        cp = (cp << 6) | (byte(pos++) & 0x3F);
    }
    // Smallest value that needs each number of extra bytes; anything lower is an overlong form.
    // 0xC0 0x80 decodes to 0 with one extra byte, which is below 0x80 and so refused. UTF-16
    // surrogates are refused as well.
    static constexpr char32_t kShortest[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kShortest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kBadCodePoint;
    return cp;
}

// The C library's Unicode classes, independent of the process locale. Without the locale every
// code point beyond ASCII counts as a letter, so a foreign name is sent rather than lost.
locale_t UnicodeClasses() {
    static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    return loc;
}

bool IsLetter(char32_t cp) {
    // Must come before the locale test: with no locale, everything beyond ASCII passes, and
    // malformed bytes would pass with it.
    if (cp == kBadCodePoint) return false;
    if (cp < 0x80) return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
    locale_t loc = UnicodeClasses();
    return !loc || iswalpha_l(wint_t(cp), loc);
}

bool IsWordCharacter(char32_t cp) {
    if (cp == kBadCodePoint) return false;
    if (cp < 0x80) return cp == '_' || (cp >= '0' && cp <= '9') || IsLetter(cp);
    locale_t loc = UnicodeClasses();
    return !loc || iswalnum_l(wint_t(cp), loc);
}

// Leaves bytes beyond ASCII alone, so UTF-8 sequences are compared byte for byte and the process
// locale plays no part.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

bool StartsWithIgnoreCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && EqualsIgnoreCase(s.substr(0, prefix.size()), prefix);
}

}  // namespace

void InitializeFirebase_CB::Awake() {
    // The component that woke last is the current one; OnDestroy allows for an older one going
    // away after it.
    _Instance = this;
    world().DontDestroyOnLoad(gameObject());
}

void InitializeFirebase_CB::Start() { StartCoroutine(StartRoutine()); }

Routine InitializeFirebase_CB::StartRoutine() {
    // Read before the wait, so the previous run's switches are in place without depending on the
    // service.
    ReadMirrors();
    co_await NextFrame{};
    InitializeFirebase();
}

void InitializeFirebase_CB::ReadMirrors() {
    // Only a stored 1 means on; any other number reads as off.
    AdPlacementTest = keys::AdPlacementTest.GetOr(0) == 1;
    isPenSpeedAllow = keys::IsPenSpeedAllow.GetOr(0) == 1;
    No_Internet_Test = keys::NoInternetTest.GetOr(0) == 1;
    mirrorsRead_ = true;
}

bool InitializeFirebase_CB::PenSpeedAllowed() {
    if (!mirrorsRead_) ReadMirrors();
    return isPenSpeedAllow;
}

// Clears the statics only. The stored settings stay, so the next PenSpeedAllowed() reads the
// pen-speed mirror from them again.
void InitializeFirebase_CB::ForgetMirrors() {
    AdPlacementTest = isPenSpeedAllow = No_Internet_Test = false;
    AdsManager::canShowAdmobRewarded = false;
    mirrorsRead_ = false;
    appliedThisRun_ = false;
}

void InitializeFirebase_CB::InitializeFirebase() {
    // A Ref instead of a bare this: the component may be destroyed before the callbacks run, and
    // get() then gives null.
    Ref<InitializeFirebase_CB> self(this);
    // The dependency check's continuation: on a worker, whatever the check found.
    bool started = ThreadPool::Shared().Submit([self] {
        Log::Info("Enabling firebase Analytics");
        IRemoteConfig* rc = RemoteConfig::Service();
        if (!rc) {
            Log::Warning("RemoteConfig: no service in this run");
            return;
        }
        const IRemoteConfig::Defaults defaults{{names::kRemoteAdsFrequency, "0"},
                                               {names::kRemoteLogsNeed, "0"},
                                               {names::kRemoteAdsPlacement, "0"},
                                               {names::kRemoteDrawingSpeed, "0"},
                                               {names::kRemoteNoInternetTest, "0"}};
        // Completion is passed on to the main thread, because FetchDataAsync starts a coroutine on
        // the component.
        rc->SetDefaultsAsync(defaults, [self] {
            ThreadDispatcher::Enqueue([self] {
                if (InitializeFirebase_CB* me = self.get()) {
                    Log::Info("RemoteConfig configured and ready!");
                    me->FetchDataAsync();
                }
            });
        });
    });
    // There is no retry: the run goes on with the mirrors it has already read.
    if (!started) Log::Error("Firebase: the dependency check could not start");
}

void InitializeFirebase_CB::FetchDataAsync() {
    IRemoteConfig* rc = RemoteConfig::Service();
    if (!rc) return;
    if (!rc->HasAddress()) {
        // Nothing to fetch: the defaults stay, and no failure is reported for a fetch never made.
        Log::Info("RemoteConfig: no remote configuration address; the default values stay");
        return;
    }
    Log::Info("Fetching data...");
    // Shared between the callback and the coroutine, since the callback may come after the wait
    // has given up or the component has gone. Atomic, as it may be set on another thread.
    auto fetched = std::make_shared<std::atomic<bool>>(false);
    rc->FetchAsync(0, [fetched] { fetched->store(true); });
    StartCoroutine(WaitForFetch(fetched));
}

// Polled once a frame, so a slow service never holds up a frame.
Routine InitializeFirebase_CB::WaitForFetch(std::shared_ptr<std::atomic<bool>> fetched) {
    // A steady clock, so changing the device's time neither shortens nor stretches the wait. With
    // fetchWaitSeconds at 8 the deadline is 8000 ms away. Either way out of the loop leads to
    // FetchComplete; a later completion merely sets the flag.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(long(fetchWaitSeconds * 1000));
    while (!fetched->load() && std::chrono::steady_clock::now() < until) co_await NextFrame{};
    FetchComplete();
}

void InitializeFirebase_CB::FetchComplete() {
    IRemoteConfig* rc = RemoteConfig::Service();
    if (!rc) return;
    // The outcome comes from the service's own status, not from whether the wait ended by flag or
    // by deadline.
    ConfigInfo info = rc->Info();
    switch (info.lastFetchStatus) {
        case LastFetchStatus::Success: {
            Ref<InitializeFirebase_CB> self(this);
            // Formatted now and captured as text, so the later log line shows the time of this
            // fetch.
            std::string when = UserTimeChecker::Format(info.fetchTime);
            rc->ActivateAsync([self, when](bool) {
                ThreadDispatcher::Enqueue([self, when] {
                    if (InitializeFirebase_CB* me = self.get()) {
                        Log::Info("Remote data loaded and ready (last fetch time " + when + ").");
                        me->FetchCompletePopUp();
                    }
                });
            });
            break;
        }
        // Neither failure nor a pending fetch reaches FetchCompletePopUp, so no switch or stored
        // value changes on these paths.
        case LastFetchStatus::Failure:
            if (info.lastFetchFailureReason == FetchFailureReason::Throttled)
                Log::Info("Fetch throttled until " + UserTimeChecker::Format(info.throttledEndTime));
            else if (info.lastFetchFailureReason == FetchFailureReason::Error)
                Log::Info("Fetch failed for unknown reason");
            break;
        case LastFetchStatus::Pending: Log::Info("Latest Fetch call still pending."); break;
    }
}

void InitializeFirebase_CB::FetchCompletePopUp() {
    IRemoteConfig* rc = RemoteConfig::Service();
    // The flag is static, so a second component does not apply the values again. It is set only
    // once a service is there to read from.
    if (!rc || appliedThisRun_) return;
    appliedThisRun_ = true;
    auto text = [rc](const char* key) { return rc->GetValue(key).stringValue; };
    // A "0"/"1" switch: stored and set on those two texts, untouched on any other.
    auto apply = [](const std::string& value, const IntKey& storedKey, bool& flag) {
        // Checked before anything is written, so the stored value and the live flag change
        // together or not at all.
        if (value != "0" && value != "1") return false;
        storedKey.Set(value == "1" ? 1 : 0);
        flag = value == "1";
        return true;
    };

    AdPlacementTest1 = text(names::kRemoteAdsPlacement);
    apply(AdPlacementTest1, keys::AdPlacementTest, AdPlacementTest);

    No_Internet = text(names::kRemoteNoInternetTest);
    apply(No_Internet, keys::NoInternetTest, No_Internet_Test);

    penSpeed1 = text(names::kRemoteDrawingSpeed);
    // Logged before apply overwrites it, so the line shows the old stored value.
    if (penSpeed1 == "0" || penSpeed1 == "1")
        Log::Info("Stored isPenSpeedAllow: " + std::to_string(keys::IsPenSpeedAllow.GetOr(0)));
    apply(penSpeed1, keys::IsPenSpeedAllow, isPenSpeedAllow);
    // Keeps a later PenSpeedAllowed() from reading the mirrors again.
    mirrorsRead_ = true;

    test1 = text(names::kRemoteAdsFrequency);
    // Unlike the switches, this is written whatever the text: an empty one stores 2.
    keys::AdsFrequency.Set(test1 == "0" ? 0 : test1 == "1" ? 1 : 2);

    // Not stored: unlike the mirrored switches, it has to be fetched again in each run.
    test4 = rc->GetValue(names::kRemoteLedReward).BooleanValue();
    // The first ad stack's switch: read when its SDK reports ready and before each load.
    AdsManager::canShowAdmobRewarded = test4;
}

void InitializeFirebase_CB::OnDestroy() {
    // A newer component may have taken over _Instance already; clearing it without this test would
    // drop that one.
    if (_Instance == this) _Instance = nullptr;
}

void InitializeFirebase_CB::LogFirebaseEvent(const std::string& CustomEvent) {
    // If the pool is already shutting down, check here: the event still goes through the queue.
    if (!ThreadPool::Shared().Submit([name = CustomEvent] { HandleLoggingInBackground(name); }))
        HandleLoggingInBackground(CustomEvent);
    // The name is checked a second time here, just for the log, so an invalid one leaves two error
    // lines. The info line means the name passed, not that an SDK received it.
    if (IsValidEventName(CustomEvent)) Log::Info("Firebase LogEvent " + CustomEvent);
    else Log::Error("Firebase Event Error: " + CustomEvent);
}

void InitializeFirebase_CB::HandleLoggingInBackground(const std::string& customEventObject) {
    std::string name = customEventObject;
    if (IsValidEventName(name)) {
        // The SDK is looked up when the action runs, on the main thread. With none installed the
        // event is dropped silently.
        ThreadDispatcher::Enqueue([name] {
            if (IFirebaseAnalyticsSdk* sdk = AnalyticsServices::GetFirebase()) sdk->LogEvent(name);
        });
    } else {
        ThreadDispatcher::Enqueue([name] { Log::Error("Firebase Event Error: " + name); });
    }
}

bool InitializeFirebase_CB::IsValidEventName(std::string_view eventName) {
    if (eventName.empty()) return false;

    // Counts code points, not bytes: forty two-byte letters take 80 bytes and still fit.
    size_t length = 0;
    for (size_t pos = 0; pos < eventName.size(); ++length) NextCodePoint(eventName, pos);
    if (length > 40) return false;

    size_t pos = 0;
    if (!IsLetter(NextCodePoint(eventName, pos))) return false;

    // Starts again from the first byte. Malformed UTF-8 comes back as kBadCodePoint and fails
    // here, as do spaces and hyphens.
    for (pos = 0; pos < eventName.size();)
        if (!IsWordCharacter(NextCodePoint(eventName, pos))) return false;

    // The whole name has to match: "Error" is refused, "error_2" is not.
    for (std::string_view reserved : ReservedEventNames)
        if (EqualsIgnoreCase(eventName, reserved)) return false;

    // "GA_start" is refused, while "gate_open" passes because its first three characters are
    // "gat", not "ga_".
    for (std::string_view prefix : {"firebase_", "google_", "ga_"})
        if (StartsWithIgnoreCase(eventName, prefix)) return false;
    return true;
}

}  // namespace cb
