/*
 * Checks the queue behind ThreadDispatcher's static calls. Actions can be enqueued from any
 * thread, and they wait until a live, enabled dispatcher drains them on the main thread during a
 * Step, after that frame's LateUpdates. The tests therefore enqueue first, step the world and only
 * then look at the results. They also cover order, exceptions, scene changes and periods without a
 * dispatcher.
 */
#include <atomic>
#include <stdexcept>
#include <thread>

#include "engine/core/GameObject.h"
#include "tests/services/AnalyticsFixture.h"

namespace cb::test {
namespace {

// Records the frame of its last LateUpdate; created after the dispatcher, so it is the last
// per-frame call of every frame.
struct LateProbe : Component {
    long long lateFrame = 0;
    void LateUpdate() override { lateFrame = world().time.frameCount; }
};

class MainThreadQueue : public AnalyticsFixture {};

TEST_F(MainThreadQueue, WorkerActionRunsOnTheMainThreadAfterTheNextFramesPerFrameWork) {
    ThreadDispatcher::Initialize();
    auto* probe = world.CreateObject("probe")->AddComponent<LateProbe>();
    // This is frame 1, so the action queued below is expected in frame 2.
    Step();

    struct Seen {
        std::thread::id thread;
        long long frame = 0;
        // No frame has the number -1, so an action that never ran cannot pass the check on the
        // probe.
        long long probeLateFrame = -1;
    } seen;
    std::thread worker([&] {
        ThreadDispatcher::Enqueue([&] {
            seen.thread = std::this_thread::get_id();
            seen.frame = world.time.frameCount;
            seen.probeLateFrame = probe->lateFrame;
        });
    });
    // After the join the action is surely queued, so the checks that follow don't depend on how
    // fast the worker was.
    worker.join();
    EXPECT_EQ(seen.frame, 0);  // nothing runs between frames
    Step();
    EXPECT_EQ(seen.thread, std::this_thread::get_id());
    EXPECT_EQ(seen.frame, 2);
    EXPECT_EQ(seen.probeLateFrame, 2);  // every LateUpdate of that frame had run
}

TEST_F(MainThreadQueue, RunsInOrderAndAThrowingActionDoesNotStopTheNext) {
    ThreadDispatcher::Initialize();
    Step();
    std::vector<std::string> ran;
    ThreadDispatcher::Enqueue([&] { ran.push_back("A"); });
    ThreadDispatcher::Enqueue([&] {
        ran.push_back("boom");
        throw std::runtime_error("queued action broke");
    });
    // An empty action must not end the drain either: B, queued after it, still has to run.
    ThreadDispatcher::Enqueue(nullptr);
    ThreadDispatcher::Enqueue([&] {
        ran.push_back("B");
        // Queued from the main thread during the drain: runs in the same drain.
        ThreadDispatcher::Enqueue([&] { ran.push_back("C"); });
    });
    Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"A", "boom", "B", "C"}));
    EXPECT_EQ(CountLines("queued action broke"), 1);
    // A second frame shows that drained actions, the throwing one included, are not run again.
    Step();
    EXPECT_EQ(ran.size(), 4u);
}

TEST_F(MainThreadQueue, InitializeTwiceCreatesOneHiddenSurvivingObject) {
    ThreadDispatcher::Initialize();
    ThreadDispatcher::Initialize();
    Step();
    auto dispatchers = world.FindObjectsOfType<ThreadDispatcher>(true);
    ASSERT_EQ(dispatchers.size(), 1u);
    GameObject* obj = dispatchers[0]->gameObject();
    EXPECT_EQ(obj->name, "Thread Dispatcher");
    EXPECT_TRUE(obj->hideInDump);
    EXPECT_TRUE(ThreadDispatcher::isInitialized);

    world.RegisterScene("Next", [](World& w) { w.CreateObject("thing"); });
    world.LoadSceneAsync("Next");
    bool ran = false;
    // Queued before the load has taken place: the same Step must bring in the new scene, keep the
    // dispatcher and run this action.
    ThreadDispatcher::Enqueue([&] { ran = true; });
    Step();
    EXPECT_EQ(world.FindObjectsOfType<ThreadDispatcher>(true).size(), 1u);
    EXPECT_TRUE(ran);
}

TEST_F(MainThreadQueue, ActionsWaitWhileNoDispatcherIsLive) {
    int ran = 0;
    // With no dispatcher the action is neither run nor dropped; it stays queued until Initialize
    // provides one.
    ThreadDispatcher::Enqueue([&] { ++ran; });
    Step(3);
    EXPECT_EQ(ran, 0);

    ThreadDispatcher::Initialize();
    Step();
    EXPECT_EQ(ran, 1);

    ThreadDispatcher* d = world.FindObjectOfType<ThreadDispatcher>();
    ASSERT_NE(d, nullptr);
    d->SetEnabled(false);
    // Disabling clears the flag although the object still exists, and enabling it again is enough
    // to resume the draining.
    EXPECT_FALSE(ThreadDispatcher::isInitialized);
    ThreadDispatcher::Enqueue([&] { ++ran; });
    Step(2);
    EXPECT_EQ(ran, 1);
    d->SetEnabled(true);
    Step();
    EXPECT_EQ(ran, 2);

    world.Destroy(d->gameObject());
    Step();
    ThreadDispatcher::Enqueue([&] { ++ran; });
    Step(2);
    EXPECT_EQ(ran, 2);
    ThreadDispatcher::Initialize();  // a new object in place of the destroyed one
    Step();
    EXPECT_EQ(ran, 3);
}

// Many producers while the main thread keeps stepping: every action runs once, on the main
// thread, in each producer's order. This is the test to run under ThreadSanitizer.
TEST_F(MainThreadQueue, ProducersOnManyThreadsWhileFramesRun) {
    ThreadDispatcher::Initialize();
    Step();
    constexpr int kThreads = 6, kEach = 400;
    // One list per producer lets the order be checked for each thread by itself. The lists have no
    // lock because the actions that fill them are expected on the main thread alone; offMain
    // counts those that are not.
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> offMain{0};
    std::atomic<int> finished{0};
    const auto main = std::this_thread::get_id();
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t)
        producers.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                ThreadDispatcher::Enqueue([&, t, i] {
                    if (std::this_thread::get_id() != main) ++offMain;
                    seen[t].push_back(i);
                });
            // Raised after the thread's last Enqueue, so once it reaches 6 all 6 * 400 = 2400
            // actions are in the queue.
            ++finished;
        });
    while (finished < kThreads) Step();
    for (auto& p : producers) p.join();
    // Drains what was queued after the loop's last frame had already emptied the queue.
    Step();
    EXPECT_EQ(offMain, 0);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(int(seen[t].size()), kEach) << "producer " << t;
        EXPECT_TRUE(std::is_sorted(seen[t].begin(), seen[t].end())) << "producer " << t;
    }
}

}  // namespace
}  // namespace cb::test
