#include "app/BotSenses.h"

#include "app/Bot.h"
#include "app/BotScribble.h"
#include "app/BotWait.h"

#include <algorithm>
#include <optional>
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/Character.h"
#include "game/flow/LevelManager.h"
#include "game/gallery/GalleryHelper.h"
#include "game/outline/DrawOutline.h"
#include "game/paint/PaintColors.h"
#include "game/paint/PaintPhaseQuery.h"
#include "game/pens/PenAnimation.h"
#include "game/pens/PenControl.h"
#include "game/ui/CompletionCheck.h"

namespace cb {
namespace {

// Where a finger rests on the play screen without touching a button: the middle of the picture.
Vec2 PlaySpot() { return {Screen::width() * 0.5f, Screen::height() * 0.55f}; }

DrawOutline* CurrentOutline() { return play::Outline(); }

bool OutlineFinished(const DrawOutline* d) { return !d || d->index >= int(d->Outlines.size()); }

PenAnimation* PenAnim() {
    PenControl* pen = play::Pen();
    return pen ? pen->gameObject()->GetComponent<PenAnimation>() : nullptr;
}

}  // namespace

bool Showing(const std::string& path) {
    GameObject* g = World::Current()->Find(path);
    if (!g || !g->activeInHierarchy()) return false;
    auto* b = g->GetComponent<Button>();
    return !b || b->IsInteractable();
}

// The next play scene has placed its picture (`before` is the last scene's manager).
bool NewScene(const Ref<LevelManager>& before) { return !before && play::Picture(); }

bool OfferShowing() {
    GameObject* offer = World::Current()->Find("Canvas/SpecialLevelPanel");
    return offer && offer->activeInHierarchy();
}

Routine TapPathWhenShowing(Bot& bot, const char* path, bool& ok) {
    BOT_WAIT_FOR(Showing(path), 10, ok);
    std::string where = path;
    if (ok) co_await bot.TapPath(where);
}

Routine BotTrace(Bot& bot) {
    bool ok = true;
    // The picture is placed a couple of frames after the scene starts.
    BOT_WAIT_FOR(play::Picture(), 10, ok);
    if (!ok) {
        bot.Fail("no picture was placed");
        co_return;
    }
    int stuck = 0;
    while (!OutlineFinished(CurrentOutline())) {
        // Every fourth picture offers a special level; it may show a moment after the picture.
        // The bot declines it, as a player may.
        if (OfferShowing()) {
            if (bot.holding()) bot.Release();
            co_await TapPathWhenShowing(bot, "Canvas/SpecialLevelPanel/LoseItButton", ok);
            if (!ok) {
                bot.Fail("the special-level offer cannot be declined");
                co_return;
            }
            co_await Seconds{0.3f};
            continue;
        }
        DrawOutline* d = CurrentOutline();
        int segment = d->index;
        // A press while the pen is still travelling to the segment is ignored: wait for it.
        BOT_WAIT_FOR(!PenAnim() || !PenAnim()->isMoving, 10, ok);
        bot.Press(PlaySpot());
        BOT_WAIT_FOR(OutlineFinished(CurrentOutline()) || CurrentOutline()->index != segment ||
                         CurrentOutline()->hasReached || OfferShowing(),
                     60, ok);
        if (OfferShowing()) continue;
        co_await Seconds{0.15f};
        bot.Release();
        BOT_WAIT_FOR(OutlineFinished(CurrentOutline()) || CurrentOutline()->index != segment, 5, ok);
        if (!ok && ++stuck > 5) {
            bot.Fail("segment " + std::to_string(segment) + " does not complete");
            co_return;
        }
        if (ok) stuck = 0;
    }
    // The palette opens after the last segment; let it settle.
    co_await Seconds{0.5f};
}

// Where a finger can come down on the play screen with room to move in `direction` (screen
// pixels): back from the middle, inside the band between the top buttons and the palette.
Vec2 RoomFor(Vec2 direction) {
    float w = float(Screen::width()), h = float(Screen::height());
    Vec2 c = PlaySpot();
    float len = direction.Length();
    if (len < 1e-3f) return c;
    Vec2 d = direction * (1.0f / len);
    return {Clamp(c.x - d.x * w * 0.35f, w * 0.1f, w * 0.9f), Clamp(c.y - d.y * h * 0.3f, h * 0.22f, h * 0.75f)};
}

// Whether the finger would leave the screen (or come too close to its edge to keep moving).
bool OffRoom(Vec2 at) {
    float w = float(Screen::width()), h = float(Screen::height());
    float margin = std::min(w, h) * 0.03f;
    return at.x < margin || at.y < margin || at.x > w - margin || at.y > h - margin;
}

// Rubs the current area until the done button shows, steering the pen by the finger as a player
// would: by the bot's path through the area, or by quick random strokes (`bot.scribbling`). At a
// screen edge the finger lifts and comes down again where it has room.
Routine RubUntilDone(Bot& bot, bool& ok) {
    ok = false;
    BotAreaRecord record;
    record.area = PaintPhaseQuery::Read().areaIndex;
    Vec2 finger = PlaySpot();
    bot.Press(finger);
    co_await NextFrame{};
    // Only the way of rubbing the bot uses is worked out.
    std::optional<RubSteering> steering;
    std::optional<BotScribble> scribble;
    if (bot.scribbling) scribble.emplace(unsigned(record.area * 7919 + 17) + bot.scribbleSeed * 2654435761u);
    else steering.emplace();
    if (scribble ? scribble->empty() : steering->empty()) {
        bot.Release();
        bot.areaRecords().push_back(record);
        co_return;
    }
    const double start = Time::time(), until = start + bot.areaLimit;
    while (Time::time() < until) {
        if (PaintPhaseQuery::Read().doneShowing) {
            ok = true;
            break;
        }
        Vec2 want = scribble ? scribble->Next(finger, Time::deltaTime()) : steering->Next(finger);
        if (OffRoom(want)) {
            bot.Release();
            co_await NextFrame{};
            finger = RoomFor({want.x - finger.x, want.y - finger.y});
            bot.Press(finger);
            co_await NextFrame{};
            continue;
        }
        finger = want;
        bot.MoveTo(finger);
        co_await NextFrame{};
    }
    PaintPhaseState s = PaintPhaseQuery::Read();
    record.seconds = float(Time::time() - start);
    record.coverage = s.coverage;
    record.threshold = s.threshold;
    record.done = ok;
    bot.areaRecords().push_back(record);
    Log::Info("Bot: area " + std::to_string(record.area) + (ok ? " done in " : " given up after ") +
              std::to_string(record.seconds) + " s, coverage " + std::to_string(s.coverage));
    bot.Release();
    co_await NextFrame{};
}

namespace {
// A picture the bot has finished must show whole: every area in its colour, every colour spot.
// Read one area a frame beside the bot's next moves (a tablet's area textures take milliseconds
// to read); the bot's taps wait until the whole picture has been read.
Routine CheckFinishedPicture(Bot& bot) {
    Ref<PaintColors> painter(play::Painter());
    std::vector<std::string> faults;
    for (size_t i = 0; painter && i < painter->PaintAreas.size(); ++i) {
        CompletionCheck::AreaFaults(*painter, i, faults);
        co_await NextFrame{};
    }
    if (painter) CompletionCheck::SpotFaults(*painter, faults);
    --bot.picturesChecking;
    if (faults.empty()) co_return;
    for (const std::string& f : faults) Log::Error("Bot: finished picture: " + f);
    std::string why = "the finished picture is not whole: " + faults.front();
    if (faults.size() > 1) why += " (and " + std::to_string(faults.size() - 1) + " more)";
    bot.Fail(why);
}
}  // namespace

Routine BotPaint(Bot& bot, int wrong, int limit) {
    bool ok = true;
    int painted = 0;
    bool finishedPicture = false;
    for (;;) {
        PaintPhaseState s = PaintPhaseQuery::Read();
        if (s.phase == PlayPhase::Completed) break;
        if (limit >= 0 && painted >= limit) break;
        // Gallery and special pictures pick the colour for the player; main pictures show the palette.
        BOT_WAIT_FOR(PaintPhaseQuery::Read().phase == PlayPhase::Palette ||
                         PaintPhaseQuery::Read().phase == PlayPhase::Painting ||
                         PaintPhaseQuery::Read().phase == PlayPhase::Completed,
                     20, ok);
        if (!ok) {
            bot.Fail(std::string("the palette did not open (phase ") + ToString(PaintPhaseQuery::Read().phase) + ")");
            co_return;
        }
        s = PaintPhaseQuery::Read();
        bot.pictureAreas = s.areaCount;
        if (s.phase == PlayPhase::Completed) break;
        if (s.phase == PlayPhase::Palette) {
            if (s.correctButton < 0 || s.paletteButtons.empty()) {
                bot.Fail("the palette offers no colour for area " + std::to_string(s.paletteArea));
                co_return;
            }
            int pick = s.correctButton;
            if (painted < wrong) pick = (s.correctButton + 1) % int(s.paletteButtons.size());
            co_await bot.TapAt(s.paletteButtons[size_t(pick)].screenCenter);
            BOT_WAIT_FOR(PaintPhaseQuery::Read().phase == PlayPhase::Painting, 10, ok);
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
        finishedPicture = PaintPhaseQuery::Read().phase == PlayPhase::Completed;
    }
    if (finishedPicture) {
        co_await Seconds{CompletionCheck::kSettleSeconds - 0.5f};
        ++bot.picturesChecking;
        bot.StartCoroutine(CheckFinishedPicture(bot));
    }
    if (finishedPicture && bot.IsLastStep()) {
        // Ending the run here: stay for the completion screen and its count-up, as a player would.
        BOT_WAIT_FOR(Showing("Canvas/CompleteScreen/AccuracyText") || Showing("Canvas/EreaserPanel"), 15, ok);
        co_await Seconds{3.0f};
    }
}

// Moves on from a finished picture: declines the offers a player would see on the way (the
// eraser offer, the realistic offer of a painted special picture, the rating prompt, the full pen
// bar's claim) and presses next, then waits for
// the next picture to be placed.
Routine BotNext(Bot& bot) {
    // A handle, not the pointer: the next scene's manager may well sit at the same address.
    Ref<LevelManager> before(play::Level());
    double until = Time::time() + 90;
    while (Time::time() < until) {
        if (NewScene(before)) {
            co_await Seconds{0.3f};
            co_return;
        }
        const char* steps[] = {"Canvas/EreaserPanel/NoThanksButton", "Canvas/SpecialLevelPanel/LoseItButton",
                               "Canvas/RateUsPanel/Card/CloseButton",
                               "Canvas/CompleteScreen/GetPenPanel/NoThanksButton", "Canvas/CompleteScreen/NextButton"};
        bool tapped = false;
        for (const char* path : steps) {
            if (!Showing(path)) continue;
            co_await Seconds{0.3f};  // let its animation settle, as eyes would
            if (!Showing(path)) break;
            std::string where = path;
            co_await bot.TapPath(where);
            tapped = true;
            break;
        }
        if (!tapped) co_await NextFrame{};
        else co_await Seconds{0.5f};
    }
    bot.Fail("no next picture was loaded");
}

GalleryHelper* FindTile(int tile) {
    for (GalleryHelper* g : World::Current()->FindObjectsOfType<GalleryHelper>())
        if (g->x == tile) return g;
    return nullptr;
}

constexpr const char* kRetryButton = "Canvas/GalleryRetryPanel/Card/RetryButton";

Routine TapTile(Bot& bot, GalleryHelper& tile) {
    Rect r = tile.gameObject()->GetComponent<RectTransform>()->ScreenRect();
    co_await bot.TapAt({r.x + r.w / 2, r.y + r.h / 2});
}

// From "Gameplay": opens the gallery, scrolls to the tile by dragging like a finger, taps it,
// paints `areas` areas (all of them: -1) and leaves by the back button (or, having finished,
// by next).
Routine BotGallery(Bot& bot, int tile, int areas) {
    bool ok = true;
    co_await TapPathWhenShowing(bot, "Canvas/GalleryButton", ok);
    if (!ok) {
        bot.Fail("the gallery button is not there");
        co_return;
    }
    co_await Seconds{0.5f};
    GameObject* viewport = World::Current()->Find("Canvas/GalleryPanel/Viewport");
    GalleryHelper* g = FindTile(tile);
    if (!viewport || !g) {
        bot.Fail("there is no gallery tile " + std::to_string(tile));
        co_return;
    }
    Rect view = viewport->GetComponent<RectTransform>()->ScreenRect();
    for (int drags = 0; drags < 40; ++drags) {
        g = FindTile(tile);
        if (!g) break;
        Rect r = g->gameObject()->GetComponent<RectTransform>()->ScreenRect();
        float cy = r.y + r.h / 2;
        if (cy > view.y + r.h * 0.5f && cy < view.y + view.h - r.h * 0.5f) break;
        // Drag the list a little towards the tile, then let it settle.
        float dir = cy > view.y + view.h / 2 ? -1.0f : 1.0f;
        Vec2 from{view.x + view.w / 2, view.y + view.h / 2};
        bot.Press(from);
        for (int i = 1; i <= 10; ++i) {
            co_await NextFrame{};
            bot.MoveTo({from.x, from.y + dir * 20.0f * i});
        }
        co_await NextFrame{};
        bot.Release();
        co_await Seconds{1.0f};
    }
    if (!g) {
        bot.Fail("gallery tile " + std::to_string(tile) + " went away");
        co_return;
    }
    Ref<LevelManager> before(play::Level());
    co_await TapTile(bot, *g);
    // A finished tile offers a retry first: the player takes it and taps the tile again.
    BOT_WAIT_FOR(NewScene(before) || Showing(kRetryButton), 10, ok);
    if (ok && !NewScene(before)) {
        co_await TapPathWhenShowing(bot, kRetryButton, ok);
        co_await Seconds{0.5f};
        if (ok && (g = FindTile(tile))) co_await TapTile(bot, *g);
        if (ok) BOT_WAIT_FOR(NewScene(before), 10, ok);
    }
    if (!ok) {
        bot.Fail("gallery tile " + std::to_string(tile) + " did not open its picture");
        co_return;
    }
    if (areas < 0) {
        co_await BotPaint(bot, 0, -1);
        co_await BotNext(bot);
        co_return;
    }
    co_await BotPaint(bot, 0, areas);
    before = Ref<LevelManager>(play::Level());
    co_await TapPathWhenShowing(bot, "Canvas/BackButton", ok);
    if (ok) BOT_WAIT_FOR(NewScene(before), 10, ok);
    if (!ok) bot.Fail("the back button did not lead back to the main pictures");
}

}  // namespace cb
