#include "app/BotSenses.h"

#include "app/Bot.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "game/flow/Character.h"
#include "game/flow/LevelManager.h"
#include "game/outline/DrawOutline.h"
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

Routine BotPaint(Bot& bot, int, int) {
    bot.Fail("paint is not available yet");
    co_return;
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
