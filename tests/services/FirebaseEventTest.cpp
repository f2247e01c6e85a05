/*
 * Checks which event names are accepted and how an accepted one travels to the SDK. The table test
 * calls the static name check alone. The fixture tests use the component: LogFirebaseEvent logs at
 * the call, a pool worker checks the name, and the dispatcher makes the SDK call during a later
 * step of the world. Tests therefore wait for the pool first, then step, then look at the fake.
 */
#include <string>

#include "engine/core/GameObject.h"
#include "game/services/InitializeFirebase_CB.h"
#include "tests/services/AnalyticsFixture.h"

namespace cb::test {
namespace {

struct NameCase {
    std::string name;
    bool valid;
};

// Takes a string and not a char, so that a letter of several bytes is repeated whole.
std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(FirebaseEventName, FollowsTheSendingRules) {
    // Forty é take 80 bytes and still pass, while 41 fail, which tells a limit in characters from
    // one in bytes.
    const NameCase cases[] = {
        {"Level_12_Start", true},
        {"SL_3_Glow_ColorIt_Tap", true},
        {"Level_", true},
        {Repeat("a", 20) + Repeat("_", 20), true},  // 40 is the longest
        {Repeat("a", 41), false},
        {"", false},
        {"3_Level", false},
        {"_Level", false},
        {"Level-3", false},
        {"Level 3", false},
        {"Level\n", false},
        {"Session_Start", false},  // reserved, any case
        {"session_start", false},
        {"ERROR", false},
        {"Error", false},
        {"errors", true},     // reserved names match whole
        {"ga_level", false},  // reserved prefixes, any case
        {"GA_Level", false},
        {"Google_x", false},
        {"FIREBASE_x", false},
        {"gallery_1", true},  // "ga" alone is no prefix
        {"googlex", true},
        // Beyond ASCII: letters count as letters, other signs do not, broken UTF-8 never passes;
        // the length is counted in characters, not bytes.
        {"\xC3\x89lan_1", true},             // Élan_1
        {"Niveau_\xC3\xA9t\xC3\xA9", true},  // Niveau_été
        {"\xE2\x82\xACuro", false},          // €uro
        {"Level\xE2\x82\xAC", false},        // Level€
        {Repeat("\xC3\xA9", 40), true},
        {Repeat("\xC3\xA9", 41), false},
        {"\xC3", false},
        {"Level\xFF", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InitializeFirebase_CB::IsValidEventName(c.name), c.valid) << "name: '" << c.name << "'";
}

class FirebaseEventLog : public AnalyticsFixture {
protected:
    InitializeFirebase_CB* sink = nullptr;
    void SetUp() override {
        AnalyticsFixture::SetUp();
        // The dispatcher has to be there before the first event, as the worker's action waits in
        // its queue for a frame.
        ThreadDispatcher::Initialize();
        sink = world.CreateObject("Firebase")->AddComponent<InitializeFirebase_CB>();
        Step();
    }
    // The check runs on a pool worker; its action reaches the SDK in the frame after.
    void Deliver() {
        // The order matters: a step made before the worker is done could find the queue still
        // empty and leave the event for a later frame.
        ThreadPool::Shared().WaitIdle();
        Step();
    }
};

TEST_F(FirebaseEventLog, ValidNamesReachTheSdkOnTheMainThreadInTheNextFrame) {
    EXPECT_EQ(InitializeFirebase_CB::_Instance, sink);
    InitializeFirebase_CB::_Instance->LogFirebaseEvent("Level_12_Start");
    EXPECT_EQ(CountLines("Firebase LogEvent Level_12_Start"), 1);  // written at the call
    ThreadPool::Shared().WaitIdle();
    // The worker is done, yet the SDK has seen nothing: it only queues the action, and the step
    // below runs it.
    EXPECT_TRUE(firebase.events.empty());
    Step();
    ASSERT_EQ(firebase.events, std::vector<std::string>{"Level_12_Start"});
    EXPECT_EQ(firebase.threads[0], std::this_thread::get_id());
}

TEST_F(FirebaseEventLog, InvalidNamesAreNeverSentAndLoggedTwice) {
    for (const char* name : {"3_Level", "Level-3", "ERROR", "ga_level", ""})
        InitializeFirebase_CB::_Instance->LogFirebaseEvent(name);
    // One line is there right after the calls, with no frame stepped; the second has come by the
    // end of Deliver.
    EXPECT_EQ(CountLines("Firebase Event Error: 3_Level"), 1);
    Deliver();
    EXPECT_TRUE(firebase.events.empty());
    for (const char* name : {"3_Level", "Level-3", "ERROR", "ga_level", ""})
        EXPECT_EQ(CountLines(std::string("Firebase Event Error: ") + name), 2) << name;
}

TEST_F(FirebaseEventLog, InstanceSurvivesSceneLoadsAndIsClearedWithItsObject) {
    // The new scene creates another object and no sink, so the instance found afterwards must be
    // the one from SetUp.
    world.RegisterScene("Next", [](World& w) { w.CreateObject("thing"); });
    world.LoadSceneAsync("Next");
    Step();
    EXPECT_EQ(InitializeFirebase_CB::_Instance, sink);
    sink->LogFirebaseEvent("After_Load");
    Deliver();
    EXPECT_EQ(firebase.events, std::vector<std::string>{"After_Load"});

    // After the next step sink points to a destroyed component and must not be used; the check
    // below reads only the static pointer.
    world.Destroy(sink->gameObject());
    Step();
    EXPECT_EQ(InitializeFirebase_CB::_Instance, nullptr);
}

TEST_F(FirebaseEventLog, EventsFromOtherThreadsAllArrive) {
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t)
        callers.emplace_back([this, t] {
            for (int i = 0; i < 25; ++i)
                sink->LogFirebaseEvent("Caller_" + std::to_string(t) + "_" + std::to_string(i));
        });
    // All callers must be done before Deliver, or the pool could go idle while events are still to
    // come.
    for (auto& c : callers) c.join();
    Deliver();
    // 4 callers * 25 events. Only the number is checked, since the order between threads is not
    // fixed.
    EXPECT_EQ(firebase.events.size(), 100u);
}

}  // namespace
}  // namespace cb::test
