/*
 * Pins down the values and the timing of tweens by stepping a manager by hand and comparing with
 * results worked out on paper. The usual frame is 0.25 seconds, so a one-second tween takes four
 * steps. MoveX ties a tween to the fixture's x, and the tests build on it for delays, loops,
 * sequences and the ways a tween can be killed, including from inside its own callbacks. The last
 * test covers what handles and the current manager do once the manager they belonged to is gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween/TweenManager.h"

namespace cb {
namespace {

// Each curve must start at 0, end at 1 and pass through one known point between. The In and Out
// forms mirror each other: OutBounce at 0.5 is 0.765625, so InBounce there is 1 - 0.765625 =
// 0.234375.
TEST(Ease, EndsAndInnerPoints) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    const Case cases[] = {
        {Ease::Linear, 0.5f, 0.5f},         {Ease::InQuad, 0.5f, 0.25f},        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},   {Ease::InCubic, 0.5f, 0.125f},      {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.5f, 0.5f},     {Ease::InOutCubic, 0.25f, 0.0625f}, {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::OutBounce, 0.2f, 0.3025f},   {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.5f, 0.5f},    {Ease::InSine, 0.5f, 0.29289322f},  {Ease::OutSine, 0.5f, 0.70710678f},
        {Ease::InOutSine, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.ease));
        EXPECT_NEAR(EaseValue(c.ease, 0.f), 0.f, 1e-6f);
        EXPECT_NEAR(EaseValue(c.ease, 1.f), 1.f, 1e-6f);
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f);
    }
    // Tweens made without SetEase depend on this default, among them the first fixture test, which
    // expects 0.75 at half time.
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

// A world's worth of tweens, stepped with a fixed frame time.
class TweenFixture : public ::testing::Test {
protected:
    // Passes the same time as scaled and unscaled; the test of a paused game calls Update itself
    // to make them differ.
    void Step(int frames = 1, float dt = 0.25f) {
        for (int i = 0; i < frames; ++i) tweens.Update(dt, dt);
    }
    // Linear unless told otherwise, unlike the manager's own default, so expected values are plain
    // proportions. The address of x is passed as the target, by which Kill can find the tween.
    Tween MoveX(float end, float duration, Ease ease = Ease::Linear) {
        return tweens.To<float>([this] { return x; }, [this](float v) { x = v; }, end, duration, &x).SetEase(ease);
    }
    TweenManager tweens;
    float x = 0, y = 0;
};

TEST_F(TweenFixture, DefaultEaseRunsToEndCompletesOnceAndIsDropped) {
    x = 2;
    int completed = 0;
    Tween t = tweens.To([&] { return x; }, [&](float v) { x = v; }, 6.f, 1.f).OnComplete([&] { ++completed; });
    EXPECT_EQ(x, 2.f);  // nothing moves before the first update
    Step(2);
    // Half way, OutQuad gives 0.75, so x is 2 + (6 - 2) * 0.75 = 5.
    EXPECT_FLOAT_EQ(x, 2 + 4 * 0.75f);
    Step(2);
    // Compared exactly: the last step must land on the end value without rounding error.
    EXPECT_EQ(x, 6.f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0u);
    Step(3);
    EXPECT_EQ(completed, 1);
}

// The frame that passes the end of the delay spends what is left of it on the tween: two steps of
// 0.4 make 0.8, 0.3 past the delay, and x is 4 + 6 * 0.3 = 5.8.
TEST_F(TweenFixture, DelayHoldsOffAndStartValueIsReadWhenItEnds) {
    MoveX(10, 1).SetDelay(0.5f);
    Step(1, 0.4f);
    EXPECT_EQ(x, 0.f);  // untouched during the delay
    x = 4;              // someone moves it meanwhile: the tween starts from there
    Step(1, 0.4f);      // 0.3 s past the delay
    EXPECT_NEAR(x, 4 + 6 * 0.3f, 1e-5f);
}

TEST_F(TweenFixture, LoopTypesWithCounts) {
    struct Case {
        LoopType type;
        int count;
        std::vector<std::pair<int, float>> samples;  // (frame of 0.25 s, value)
        float final;
    };
    // Restart begins again from 0, Yoyo runs back, and Incremental goes on from where the last
    // loop ended. At frame 5, a quarter into the second loop, these give 2.5, 7.5 and 12.5. An
    // even Yoyo count ends at the start, an odd one at the end value.
    const Case cases[] = {
        {LoopType::Restart, 2, {{3, 7.5f}, {5, 2.5f}, {7, 7.5f}}, 10},
        {LoopType::Yoyo, 2, {{3, 7.5f}, {5, 7.5f}, {6, 5}, {7, 2.5f}}, 0},
        {LoopType::Yoyo, 3, {{5, 7.5f}, {9, 2.5f}, {11, 7.5f}}, 10},
        {LoopType::Incremental, 3, {{2, 5}, {5, 12.5f}, {10, 25}}, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type) * 10 + c.count);
        x = 0;
        int completedAt = -1, frame = 0;
        MoveX(10, 1).SetLoops(c.count, c.type).OnComplete([&] { completedAt = frame; });
        // The longest case takes 12 frames; the limit of 40 only stops a tween that never
        // completes.
        while (completedAt < 0 && frame < 40) {
            ++frame;
            Step();
            for (auto [f, v] : c.samples)
                if (f == frame) {
                    EXPECT_NEAR(x, v, 1e-4f) << "frame " << f;
                }
        }
        // Completion comes once, after all loops: one second is four frames, so three loops end at
        // frame 12.
        EXPECT_EQ(completedAt, c.count * 4);
        EXPECT_NEAR(x, c.final, 1e-5f);
    }
}

TEST_F(TweenFixture, EndlessLoopRunsUntilItsHandleKillsIt) {
    bool completed = false;
    Tween t = MoveX(1, 0.5f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { completed = true; });
    Step(401);
    EXPECT_TRUE(t.IsActive());
    EXPECT_NEAR(x, 0.5f, 1e-4f);  // 100.25 s: a quarter second into an outward half
    // Kill leaves x where it stands and does not call OnComplete.
    t.Kill();
    EXPECT_FALSE(t.IsActive());
    Step(2);
    EXPECT_NEAR(x, 0.5f, 1e-4f);
    EXPECT_FALSE(completed);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
    t.SetEase(Ease::InQuad).SetLoops(2).OnComplete([] {}).Kill();  // a dead handle shrugs it off
}

TEST_F(TweenFixture, UnscaledTweensAndDelayedCallsIgnoreTimeScale) {
    int scaledCalls = 0, unscaledCalls = 0;
    MoveX(1, 1).SetUpdate(true);
    tweens.To<float>([&] { return y; }, [&](float v) { y = v; }, 1.f, 1.f);
    tweens.DelayedCall(1.f, [&] { ++scaledCalls; });
    tweens.DelayedCall(
        1.f, [&] { ++unscaledCalls; }, true);
    for (int i = 0; i < 4; ++i) tweens.Update(0.f, 0.25f);  // paused game
    EXPECT_EQ(x, 1.f);
    EXPECT_EQ(y, 0.f);
    EXPECT_EQ(unscaledCalls, 1);
    EXPECT_EQ(scaledCalls, 0);
}

TEST_F(TweenFixture, IntVectorAndColourValues) {
    int n = 0;
    Vec3 v{9, 9, 9};
    Color c = Color::White();
    // Whole numbers are tweened too: a quarter of the way to 100 is 25.
    tweens.To<int>([&] { return n; }, [&](int i) { n = i; }, 100, 1.f).SetEase(Ease::Linear);
    tweens.FromTo<Vec3>([&](Vec3 p) { v = p; }, Vec3{0, 0, 0}, Vec3{2, 4, 6}, 1.f).SetEase(Ease::Linear);
    tweens.To<Color>([&] { return c; }, [&](Color k) { c = k; }, Color{1, 1, 1, 0}, 1.f).SetEase(Ease::Linear);
    EXPECT_EQ(v, Vec3(0, 0, 0));  // a from-to snaps to its start at once
    Step(1);
    EXPECT_EQ(n, 25);
    Step(1);
    EXPECT_EQ(n, 50);
    EXPECT_EQ(v, Vec3(1, 2, 3));
    // Only alpha differs between the ends, so half way it alone has changed, from 1 to 0.5.
    EXPECT_EQ(c, Color(1, 1, 1, 0.5f));
    Step(2);
    EXPECT_EQ(n, 100);
}

TEST_F(TweenFixture, SequenceAppendJoinIntervalAndCallbackTiming) {
    std::vector<int> calls;
    int frame = 0;
    Sequence s = tweens.NewSequence();
    // Append places a step at the end of the timeline, and Join starts one together with the step
    // before it. Both moves begin at 0, the gap lasts from 1 to 1.5, the callback sits at 1.5 and
    // the second move ends at 2.5. The joined tween is shorter and adds no length.
    s.Append(MoveX(10, 1))
        .Join(tweens.To<float>([&] { return y; }, [&](float v) { y = v; }, 4.f, 0.5f).SetEase(Ease::Linear))
        .AppendInterval(0.5f)
        .AppendCallback([&] { calls.push_back(frame); })
        .Append(MoveX(20, 1));  // reads x when the timeline gets there, not now
    // Adding 100 tells the completion apart from the inner callback in the one list.
    s.OnComplete([&] { calls.push_back(100 + frame); });
    EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
    const std::pair<float, float> expected[] = {{2.5f, 2}, {5, 4},     {7.5f, 4}, {10, 4},    {10, 4},
                                                {10, 4},   {12.5f, 4}, {15, 4},   {17.5f, 4}, {20, 4}};
    for (auto [ex, ey] : expected) {
        ++frame;
        Step();
        EXPECT_NEAR(x, ex, 1e-4f) << "frame " << frame;
        EXPECT_NEAR(y, ey, 1e-4f) << "frame " << frame;
    }
    // The callback at 1.5 seconds falls in frame 6, and the end at 2.5 seconds in frame 10,
    // recorded as 110.
    EXPECT_EQ(calls, (std::vector<int>{6, 110}));
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

// The second move waits from 0.5 to 1 and runs from 1 to 1.5. Frame 3, at 0.75, is in the gap with
// x still 1; frame 5, at 1.25, is half way from 1 to 2.
TEST_F(TweenFixture, DelayOfAnAppendedTweenIsAGapOnTheTimeline) {
    Sequence s = tweens.NewSequence();
    s.Append(MoveX(1, 0.5f)).Append(MoveX(2, 0.5f).SetDelay(0.5f));
    EXPECT_FLOAT_EQ(s.Duration(), 1.5f);
    Step(3);
    EXPECT_EQ(x, 1.f);
    Step(2);
    EXPECT_NEAR(x, 1.5f, 1e-5f);
}

TEST_F(TweenFixture, KillByTargetSparesOthersKillAllTakesEverything) {
    int a = 0, b = 0;
    float fa = 0, fb = 0, fs = 0;
    int calls = 0;
    // The inner lambdas refer to the caller's variable itself, so it must live as long as the
    // tween.
    auto on = [&](float& f, const void* target, float d) {
        return tweens.To<float>([&f] { return f; }, [&f](float v) { f = v; }, 1.f, d, target);
    };
    Tween ta = on(fa, &a, 1);
    Tween tb = on(fb, &b, 1);
    Sequence s = tweens.NewSequence();
    s.Append(on(fs, &b, 1)).Append(on(fs, &a, 1));  // holds a tween on a: must go too
    tweens.DelayedCall(1.f, [&] { ++calls; });
    Step();
    // Counts ta and the sequence as a whole. A sequence goes even when only one of its tweens has
    // the target and that one has not started yet.
    EXPECT_EQ(tweens.Kill(&a), 2);
    EXPECT_FALSE(ta.IsActive());
    EXPECT_FALSE(s.IsActive());
    EXPECT_TRUE(tb.IsActive());
    EXPECT_FALSE(tweens.IsTweening(&a));
    EXPECT_TRUE(tweens.IsTweening(&b));
    float faAtKill = fa, fsAtKill = fs;
    Step();
    EXPECT_EQ(fa, faAtKill);
    EXPECT_EQ(fs, fsAtKill);
    // Shows that tb kept running: two frames are half its time, where the default ease gives 0.75.
    EXPECT_GT(fb, 0.5f);
    EXPECT_EQ(tweens.Kill(nullptr), 0);  // untargeted tweens are not "the tweens of nothing"

    EXPECT_EQ(tweens.KillAll(), 2);  // tb and the delayed call
    Step(8);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(tb.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenFixture, CompletionCallbackCanKillAllAndStartNewTweens) {
    float z = 0;
    bool secondCompleted = false;
    Tween spawned;
    // This tween is made before the one on y and so is updated first. Its completion falls in the
    // update that would have finished y too, which is how the kill gets there ahead of y's last
    // step.
    MoveX(1, 0.5f).OnComplete([&] {
        tweens.To<float>([&] { return z; }, [&](float v) { z = v; }, 9.f, 1.f);  // made before the kill: goes
        tweens.KillAll();
        spawned = MoveX(3, 1);  // made after it: runs, from the next update on
    });
    tweens.To<float>([&] { return y; }, [&](float v) { y = v; }, 1.f, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
        secondCompleted = true;
    });
    Step(2);
    EXPECT_EQ(x, 1.f);
    EXPECT_FLOAT_EQ(y, 0.5f);  // killed before its last step in the same update
    EXPECT_FALSE(secondCompleted);
    EXPECT_TRUE(spawned.IsActive());
    Step();
    // The spawned tween did not move in the update that made it; one step later it is a quarter of
    // the way from 1 to 3.
    EXPECT_FLOAT_EQ(x, 1.5f);
    EXPECT_EQ(z, 0.f);
    Step(3);
    EXPECT_EQ(x, 3.f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenFixture, TweenKilledFromItsOwnSetterOrFromASequenceCallback) {
    int writes = 0, completed = 0;
    // Declared ahead of the tween because its setter refers to this variable, which is filled
    // before the first step calls the setter.
    Tween self;
    self = tweens
               .To<float>([&] { return x; },
                          [&](float v) {
                              x = v;
                              if (++writes == 2) self.Kill();
                          },
                          1.f, 1.f)
               .OnComplete([&] { ++completed; });
    Sequence s = tweens.NewSequence();
    s.Append(tweens.To<float>([&] { return y; }, [&](float v) { y = v; }, 1.f, 0.25f))
        .AppendCallback([&] { s.Kill(); })
        .Append(tweens.To<float>([&] { return y; }, [&](float v) { y = v; }, 5.f, 0.25f));
    s.OnComplete([&] { ++completed; });
    Step(6);
    // The write that kills the tween is its last, even though four more frames are stepped.
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(y, 1.f);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST(TweenManagerLifetime, HandlesAndCurrentManagerOutliveAWorld) {
    // Declared outside the block so that the handle outlives the manager it came from.
    Tween t;
    float x = 0;
    {
        TweenManager world;
        TweenManager::SetCurrent(&world);
        EXPECT_EQ(&Tweens(), &world);
        t = Tweens().To<float>([&] { return x; }, [&](float v) { x = v; }, 1.f, 1.f);
        EXPECT_TRUE(t.IsActive());
    }
    // Nothing here clears the current manager, so the destructor has to withdraw itself.
    EXPECT_EQ(TweenManager::Current(), nullptr);
    EXPECT_FALSE(t.IsActive());
    t.SetDelay(1).Kill();
    // Tweens() must return a usable manager even while Current() is null.
    Tweens().DelayedCall(0, [] {});  // lands in the spare manager, harmlessly
}

}  // namespace
}  // namespace cb
