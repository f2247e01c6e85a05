#include "app/BotSenses.h"

#include "app/Bot.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "game/flow/Character.h"
#include "game/flow/LevelManager.h"
#include "game/outline/DrawOutline.h"
#include "game/paint/PaintPhaseQuery.h"
#include "game/pens/PenAnimation.h"
#include "game/pens/PenControl.h"

namespace cb {
namespace {

// Where a finger rests on the play screen without touching a button: the middle of the picture.
Vec2 PlaySpot() { return {Screen::width() * 0.5f, Screen::height() * 0.55f}; }

DrawOutline* CurrentOutline() {
    LevelManager* lm = LevelManager::Instance;
    if (!lm || !lm->currentCharacter) return nullptr;
    return lm->currentCharacter->outlines.get();
}

bool OutlineFinished(const DrawOutline* d) { return !d || d->index >= int(d->Outlines.size()); }

PenAnimation* PenAnim() {
    LevelManager* lm = LevelManager::Instance;
    if (!lm || !lm->PenController) return nullptr;
    return lm->PenController->gameObject()->GetComponent<PenAnimation>();
}

// Waits up to `seconds` of game time for `ready`; false when it timed out.
Routine WaitFor(std::function<bool()> ready, float seconds, bool& ok) {
    double until = Time::time() + seconds;
    ok = true;
    while (!ready()) {
        if (Time::time() > until) {
            ok = false;
            co_return;
        }
        co_await NextFrame{};
    }
}

}  // namespace

Routine BotTrace(Bot& bot) {
    bool ok = true;
    // The picture is placed a couple of frames after the scene starts.
    co_await WaitFor([] { return LevelManager::Instance && LevelManager::Instance->currentCharacter; }, 10, ok);
    if (!ok) {
        bot.Fail("no picture was placed");
        co_return;
    }
    int stuck = 0;
    while (!OutlineFinished(CurrentOutline())) {
        DrawOutline* d = CurrentOutline();
        int segment = d->index;
        // A press while the pen is still travelling to the segment is ignored: wait for it.
        co_await WaitFor([] { PenAnimation* a = PenAnim(); return !a || !a->isMoving; }, 10, ok);
        bot.Press(PlaySpot());
        co_await WaitFor(
            [segment] {
                DrawOutline* o = CurrentOutline();
                return OutlineFinished(o) || o->index != segment || o->hasReached;
            },
            60, ok);
        co_await Seconds{0.15f};
        bot.Release();
        co_await WaitFor(
            [segment] {
                DrawOutline* o = CurrentOutline();
                return OutlineFinished(o) || o->index != segment;
            },
            5, ok);
        if (!ok && ++stuck > 5) {
            bot.Fail("segment " + std::to_string(segment) + " does not complete");
            co_return;
        }
        if (ok) stuck = 0;
    }
    // The palette opens after the last segment; let it settle.
    co_await Seconds{0.5f};
}

// Rubs the current area until the done button shows: the finger steers the pen through a
// sweep of points inside the area, as a player rubbing over it would.
Routine RubUntilDone(Bot& bot, bool& ok) {
    ok = false;
    Vec2 finger = PlaySpot();
    bot.Press(finger);
    co_await NextFrame{};
    std::vector<Vec3> sweep = PaintPhaseQuery::AreaSweep(0.12f);
    if (sweep.empty()) {
        bot.Release();
        co_return;
    }
    size_t next = 0;
    float best = 1e9f;
    int stalled = 0;
    double until = Time::time() + 180;
    while (Time::time() < until) {
        if (PaintPhaseQuery::Read().doneShowing) {
            ok = true;
            break;
        }
        Vec3 at = PaintPhaseQuery::PenPosition();
        // The straight way to a point of a concave area may lead out of it; the pen then rests
        // on the border, and the point is given up.
        float dist = Distance(at, sweep[next]);
        if (dist < best - 0.005f) best = dist, stalled = 0;
        else ++stalled;
        if (dist < 0.06f || stalled > 15) {
            next = (next + 1) % sweep.size();
            best = 1e9f;
            stalled = 0;
        }
        Vec3 d = sweep[next] - at;
        if (d.Length() > 0.08f) d = d * (0.08f / d.Length());
        finger = finger + PaintPhaseQuery::ScreenDelta(d);
        finger.x = Clamp(finger.x, 1.0f, float(Screen::width() - 1));
        finger.y = Clamp(finger.y, 1.0f, float(Screen::height() - 1));
        bot.MoveTo(finger);
        co_await NextFrame{};
    }
    bot.Release();
    co_await NextFrame{};
}

Routine WaitForPhase(PlayPhase want, float seconds, bool& ok) {
    co_await WaitFor([want] { return PaintPhaseQuery::Read().phase == want; }, seconds, ok);
}

Routine BotPaint(Bot& bot, int wrong, int limit) {
    bool ok = true;
    int painted = 0;
    for (;;) {
        PaintPhaseState s = PaintPhaseQuery::Read();
        if (s.phase == PlayPhase::Completed) break;
        if (limit >= 0 && painted >= limit) break;
        // Gallery and special pictures pick the colour for the player; main pictures show the palette.
        co_await WaitFor(
            [] {
                PlayPhase p = PaintPhaseQuery::Read().phase;
                return p == PlayPhase::Palette || p == PlayPhase::Painting || p == PlayPhase::Completed;
            },
            20, ok);
        if (!ok) {
            bot.Fail(std::string("the palette did not open (phase ") + ToString(PaintPhaseQuery::Read().phase) + ")");
            co_return;
        }
        s = PaintPhaseQuery::Read();
        if (s.phase == PlayPhase::Completed) break;
        if (s.phase == PlayPhase::Palette) {
            if (s.correctButton < 0 || s.paletteButtons.empty()) {
                bot.Fail("the palette offers no colour for area " + std::to_string(s.paletteArea));
                co_return;
            }
            int pick = s.correctButton;
            if (painted < wrong) pick = (s.correctButton + 1) % int(s.paletteButtons.size());
            co_await bot.TapAt(s.paletteButtons[size_t(pick)].screenCenter);
            co_await WaitForPhase(PlayPhase::Painting, 10, ok);
            if (!ok) {
                bot.Fail("picking a colour did not start painting");
                co_return;
            }
        }
        co_await Seconds{1.0f};  // the pen glides into the area
        co_await RubUntilDone(bot, ok);
        if (!ok) {
            bot.Fail("the done button never showed on area " + std::to_string(PaintPhaseQuery::Read().areaIndex));
            co_return;
        }
        co_await Seconds{0.2f};
        co_await bot.TapAt(PaintPhaseQuery::Read().doneButton.screenCenter);
        ++painted;
        co_await Seconds{0.5f};
    }
}

Routine BotNext(Bot& bot) {
    bot.Fail("next is not available yet");
    co_return;
}

Routine BotGallery(Bot& bot, int, int) {
    bot.Fail("gallery is not available yet");
    co_return;
}

}  // namespace cb
