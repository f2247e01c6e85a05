/*
 * Drives a World through creation, frames, pausing, scene loads and destruction, and checks what
 * happens at each point. The probes append tagged names to one shared log, which the fixture
 * clears before each test. Component callbacks and system steps land in the same log, so their
 * interleaving within a frame can be compared with an exact list. Other tests look at handles,
 * scene names, the hierarchy and world positions instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"

using namespace cb;

namespace {
std::vector<std::string> g_calls;

// The tag is read when a callback fires, not when the probe is built, so a tag changed before
// Awake shows up in the log.
struct Probe : Component {
    std::string tag;
    explicit Probe(std::string t = "p") : tag(std::move(t)) {}
    void Awake() override { g_calls.push_back(tag + ".Awake"); }
    void OnEnable() override { g_calls.push_back(tag + ".OnEnable"); }
    void Start() override { g_calls.push_back(tag + ".Start"); }
    void Update() override { g_calls.push_back(tag + ".Update"); }
    void LateUpdate() override { g_calls.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }
    void OnApplicationPause(bool paused) override { g_calls.push_back(tag + (paused ? ".Pause" : ".Resume")); }
};

struct StepProbe : WorldSystem {
    std::string tag;
    explicit StepProbe(std::string t) : tag(std::move(t)) {}
    void BeginFrame(World&) override { g_calls.push_back(tag + ".BeginFrame"); }
    void Tick(World&) override { g_calls.push_back(tag + ".Tick"); }
    void DrainQueues(World&) override { g_calls.push_back(tag + ".DrainQueues"); }
    void Render(World&) override { g_calls.push_back(tag + ".Render"); }
    void EndFrame(World&) override { g_calls.push_back(tag + ".EndFrame"); }
    void Paused(World&, bool paused) override { g_calls.push_back(tag + (paused ? ".Paused" : ".Resumed")); }
};

struct Fixture : ::testing::Test {
    World world;
    void SetUp() override {
        g_calls.clear();
        world.MakeCurrent();
        world.RegisterScene("A", [](World& w) { w.CreateObject("rootA")->AddComponent<Probe>("a"); });
        world.RegisterScene("B", [](World& w) { w.CreateObject("rootB")->AddComponent<Probe>("b"); });
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) world.Step(1.0f / 60);
    }
};
}  // namespace

// Awake and OnEnable come as the component is added; Start waits for the first frame. Switching
// off and on repeats OnDisable and OnEnable but not Awake or Start, and an object marked for
// destruction still gets Update and LateUpdate in its last frame.
TEST_F(Fixture, LifecycleRunsInFrameOrder) {
    GameObject* g = world.CreateObject("g");
    g->AddComponent<Probe>("x");
    Step();
    g->SetActive(false);
    g->SetActive(true);
    world.Destroy(g);
    EXPECT_NE(world.Find("g"), nullptr);  // destroyed only at the end of the frame
    Step();
    EXPECT_EQ(world.Find("g"), nullptr);
    std::vector<std::string> want{"x.Awake",      "x.OnEnable",  "x.Start",    "x.Update",
                                  "x.LateUpdate", "x.OnDisable", "x.OnEnable", "x.Update",
                                  "x.LateUpdate", "x.OnDisable", "x.OnDestroy"};
    EXPECT_EQ(g_calls, want);
}

TEST_F(Fixture, SystemsRunInTheirStepsOfTheFrameInTheOrderAdded) {
    world.CreateObject("g")->AddComponent<Probe>("x");
    // kept is a local passed by pointer, while the world belongs to the fixture and outlives it,
    // so the test removes it before returning; s2 is handed over with its ownership.
    StepProbe kept("s1");
    world.AddSystem(&kept);
    world.AddSystem(std::make_unique<StepProbe>("s2"));
    // The world's tweens tick before any system added later.
    world.tweens.DelayedCall(0, [] { g_calls.push_back("tween"); });
    Step();
    std::vector<std::string> want{"x.Awake",   "x.OnEnable",   "s1.BeginFrame",  "s2.BeginFrame",
                                  "x.Start",   "x.Update",     "tween",          "s1.Tick",
                                  "s2.Tick",   "x.LateUpdate", "s1.DrainQueues", "s2.DrainQueues",
                                  "s1.Render", "s2.Render",    "s1.EndFrame",    "s2.EndFrame"};
    EXPECT_EQ(g_calls, want);

    // s1 is removed between the two calls, so it hears the pause but not the resume. Calling
    // DrainQueues directly runs that one step outside a frame.
    g_calls.clear();
    world.SetPaused(true);
    world.RemoveSystem(&kept);
    world.SetPaused(false);
    world.DrainQueues();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"x.Pause", "s1.Paused", "s2.Paused", "x.Resume", "s2.Resumed",
                                                 "s2.DrainQueues"}));
    EXPECT_NE(world.FindSystem<StepProbe>(), nullptr);
}

TEST_F(Fixture, ASystemAddedDuringAStepJoinsFromTheNextStep) {
    struct Adder : WorldSystem {
        bool added = false;
        void Tick(World& w) override {
            g_calls.push_back("adder.Tick");
            if (added) return;
            added = true;
            // Enough to move the list's storage.
            for (int i = 0; i < 16; ++i) w.AddSystem(std::make_unique<StepProbe>("new" + std::to_string(i)));
        }
    };
    world.AddSystem(std::make_unique<Adder>());
    Step();
    // The new systems miss the Tick under way but take part in DrainQueues later in the same
    // frame: a step here is a stage of the frame.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "new0.Tick"), 0);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "new15.DrainQueues"), 1);
}

TEST_F(Fixture, BuildScopeDefersAwakeUntilFieldsAreSet) {
    Probe* p;
    {
        // Closing the scope releases the held callbacks, so the log shows the tag set in between.
        World::BuildScope scope(world);
        p = world.CreateObject("g")->AddComponent<Probe>("first");
        EXPECT_TRUE(g_calls.empty());
        p->tag = "set";
    }
    EXPECT_EQ(g_calls, (std::vector<std::string>{"set.Awake", "set.OnEnable"}));
}

TEST_F(Fixture, InactiveObjectWakesOnFirstActivation) {
    GameObject* parent = world.CreateObject("parent");
    parent->SetActive(false);
    GameObject* child = world.CreateObject("child", parent);
    // The child is active itself; its parent alone holds it back. Activating the parent calls
    // Awake and OnEnable at once, without a frame.
    child->AddComponent<Probe>("c");
    EXPECT_TRUE(g_calls.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
}

TEST_F(Fixture, HandlesReadUnsetAfterDestroy) {
    GameObject* g = world.CreateObject("g");
    Ref<GameObject> ref(g);
    Ref<Probe> probe(g->AddComponent<Probe>());
    world.Destroy(g);
    // Destroy leaves the object alive until the frame ends, so the handle still reads as set.
    // After the step the raw g must not be used.
    EXPECT_TRUE(ref);
    Step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(probe);
    EXPECT_EQ(probe.get(), nullptr);
}

TEST_F(Fixture, SceneLoadIsAsyncAndSurvivorsStay) {
    ASSERT_TRUE(world.LoadSceneNow("A"));
    GameObject* keep = world.CreateObject("keep");
    world.DontDestroyOnLoad(keep);
    auto op = world.LoadSceneAsync("B");
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(world.ActiveSceneName(), "A");
    // The load waits for this frame. The swap drops rootA, while keep survives because it was
    // marked beforehand.
    Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(world.ActiveSceneName(), "B");
    EXPECT_EQ(world.ActiveSceneIndex(), 1);
    EXPECT_EQ(world.Find("rootA"), nullptr);
    EXPECT_NE(world.Find("rootB"), nullptr);
    EXPECT_NE(world.Find("keep"), nullptr);
}

TEST_F(Fixture, HierarchyPathsSiblingsAndTransforms) {
    GameObject* root = world.CreateObject("root");
    GameObject* a = world.CreateObject("a", root);
    GameObject* b = world.CreateObject("b", root);
    b->SetSiblingIndex(0);
    EXPECT_EQ(root->GetChild(0), b);
    EXPECT_EQ(a->GetSiblingIndex(), 1);
    EXPECT_EQ(world.Find("root/a"), a);
    EXPECT_EQ(a->Path(), "root/a");
    root->localPosition = {1, 2, 0};
    root->localScale = {2, 2, 1};
    a->localPosition = {1, 0, 0};
    // The parent's scale applies to the child's offset before its position is added: 1 + 2 * 1 =
    // 3.
    EXPECT_FLOAT_EQ(a->position().x, 3);
    EXPECT_FLOAT_EQ(a->position().y, 2);
    root->localEulerAngles = {0, 0, 90};
    // The scaled offset (2, 0) turns to (0, 2), and adding (1, 2) gives (1, 4).
    EXPECT_NEAR(a->position().x, 1, 1e-5);
    EXPECT_NEAR(a->position().y, 4, 1e-5);
    Vec3 back = a->InverseTransformPoint(a->position());
    EXPECT_NEAR(back.x, 0, 1e-5);
    // Unparenting keeps the world position: y stays 4 although the local y was 0.
    a->SetParent(nullptr);
    EXPECT_NEAR(a->position().y, 4, 1e-5);
}

TEST_F(Fixture, FindObjectsOfTypeSkipsInactiveUnlessAsked) {
    world.CreateObject("on")->AddComponent<Probe>();
    GameObject* off = world.CreateObject("off");
    off->AddComponent<Probe>();
    off->SetActive(false);
    // No frame has run, so a probe can be found as soon as it is added.
    EXPECT_EQ(world.FindObjectsOfType<Probe>().size(), 1u);
    EXPECT_EQ(world.FindObjectsOfType<Probe>(true).size(), 2u);
}
