#include "app/BotExtras.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/Bot.h"
#include "app/BotSenses.h"
#include "app/BotVideo.h"
#include "app/BotWait.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "game/ads/AdsManager.h"
#include "game/ads/IntitializeAdmob.h"
#include "game/flow/LevelManager.h"
#include "game/realistic/DragObjectAnywhere.h"
#include "game/realistic/PenDrawingWithCollider.h"
#include "game/vocab/Names.h"

namespace cb {
namespace {

const char* kOffer = "Canvas/SpecialLevelPanel";
const char* kAccept = "Canvas/SpecialLevelPanel/ColorItButton";
const char* kDecline = "Canvas/SpecialLevelPanel/LoseItButton";

bool Active(const char* path) {
    GameObject* g = World::Current()->Find(path);
    return g && g->activeInHierarchy();
}

// Shown and taking presses.
bool Pressable(const char* path) {
    GameObject* g = World::Current()->Find(path);
    if (!g || !g->activeInHierarchy()) return false;
    auto* b = g->GetComponent<Button>();
    return !b || b->IsInteractable();
}

bool PictureInPlay() { return play::Picture() != nullptr; }

bool NextPicture(const Ref<LevelManager>& before) { return !before && PictureInPlay(); }

// Taps a control once it takes presses; fails the bot with `why` when it never does.
Routine TapWhenPressable(Bot& bot, const char* path, float seconds, const char* why, bool& ok) {
    BOT_WAIT_FOR(Pressable(path), seconds, ok);
    if (!ok) {
        bot.Fail(why);
        co_return;
    }
    std::string where = path;
    co_await bot.TapPath(where);
}

// A player who wants the reward waits until a network has a video (the press otherwise only
// shows the no-video notice, and a second press sends the button's event twice).
bool VideoReady() {
    AdsManager* ads = AdsManager::instance;
    return ads && (ads->IsMaxRewardedAvailable() || (ads->Admob && ads->Admob->IsRewardedVideoAvaialable()));
}

// Taps a paid button once it takes presses and a video is ready; fails the bot when either
// never comes.
Routine TapForVideo(Bot& bot, const char* path, float seconds, const char* why, bool& ok) {
    BOT_WAIT_FOR(Pressable(path), seconds, ok);
    if (!ok) {
        bot.Fail(why);
        co_return;
    }
    BOT_WAIT_FOR(VideoReady(), 90, ok);
    if (!ok) {
        bot.Fail(std::string("no rewarded video became ready for ") + path);
        co_return;
    }
    std::string where = path;
    co_await bot.TapPath(where);
}

// The video a paid button asked for, watched to its end.
Routine Watch(Bot& bot) { co_await BotWatchVideo(bot, true); }

Vec2 ToScreen(Vec3 world) {
    const Camera* cam = Camera::main();
    if (!cam) return {0, 0};
    Vec3 s = cam->WorldToScreenPoint(world);
    return {s.x, s.y};
}

Vec3 ToWorld(Vec2 screen, float z) {
    const Camera* cam = Camera::main();
    if (!cam) return {screen.x, screen.y, z};
    return cam->ScreenToWorldPoint({screen.x, screen.y, 0});
}

// Rows across the picture from the bottom (where the tool comes in, on the right) up, back and
// forth: where the nib should pass.
std::vector<Vec3> Serpentine(float halfWidth, float halfHeight, float step) {
    std::vector<Vec3> out;
    bool left = true;
    for (float y = -halfHeight; y <= halfHeight; y += step, left = !left) {
        out.push_back({left ? halfWidth : -halfWidth, y, 0});
        out.push_back({left ? -halfWidth : halfWidth, y, 0});
    }
    return out;
}

}  // namespace

Routine BotSkip(Bot& bot) {
    bool ok = true;
    BOT_WAIT_FOR(PictureInPlay(), 10, ok);
    Ref<LevelManager> before(play::Level());
    // The forward button may be locked by the countdown of an earlier skip: wait for it.
    co_await TapForVideo(bot, "Canvas/ForwardButton", 90, "the forward button never took a press", ok);
    if (!ok) co_return;
    co_await Watch(bot);
    BOT_WAIT_FOR(NextPicture(before), 20, ok);
    if (!ok) bot.Fail("the skip did not load the next picture");
    else co_await Seconds{0.3f};
}

Routine BotEraser(Bot& bot) {
    bool ok = true;
    co_await TapForVideo(bot, "Canvas/EreaserPanel/WatchButton", 30, "no eraser offer showed", ok);
    if (!ok) co_return;
    co_await Watch(bot);
    // The erasing runs stray line by stray line, then the completion screen opens.
    BOT_WAIT_FOR(Active("Canvas/CompleteScreen"), 60, ok);
    if (!ok) bot.Fail("the erasing did not reach the completion screen");
    else co_await Seconds{1.0f};
}

Routine BotClaimPen(Bot& bot) {
    bool ok = true;
    Ref<LevelManager> before(play::Level());
    co_await TapForVideo(bot, "Canvas/CompleteScreen/GetPenPanel/ClaimButton", 30, "no full pen bar to claim", ok);
    if (!ok) co_return;
    co_await Watch(bot);
    BOT_WAIT_FOR(NextPicture(before), 20, ok);
    if (!ok) bot.Fail("claiming the pen did not move on to the next picture");
    else co_await Seconds{0.3f};
}

Routine BotDeclineSpecial(Bot& bot) {
    bool ok = true;
    BOT_WAIT_FOR(Active(kOffer), 20, ok);
    if (!ok) {
        bot.Fail("no special-level offer showed");
        co_return;
    }
    co_await TapWhenPressable(bot, kDecline, 10, "the special-level offer cannot be declined", ok);
    if (ok) co_await Seconds{0.5f};
}

Routine BotSpecial(Bot& bot) {
    bool ok = true;
    BOT_WAIT_FOR(Active(kOffer), 20, ok);
    if (!ok) {
        bot.Fail("no special-level offer showed");
        co_return;
    }
    Ref<LevelManager> before(play::Level());
    co_await TapForVideo(bot, kAccept, 10, "the special-level offer cannot be accepted", ok);
    if (!ok) co_return;
    co_await Watch(bot);
    BOT_WAIT_FOR(NextPicture(before) && SceneManager::ActiveSceneName() == names::kGalleryScene, 20, ok);
    if (!ok) {
        bot.Fail("the special picture did not open in the gallery scene");
        co_return;
    }
    co_await BotPaint(bot, 0, -1);
    // Painting it ends on the second offer.
    BOT_WAIT_FOR(Active(kOffer), 20, ok);
    if (!ok) bot.Fail("the painted special picture offered no realistic mode");
}

Routine BotRealistic(Bot& bot) {
    bool ok = true;
    BOT_WAIT_FOR(Active(kOffer), 20, ok);
    if (!ok) {
        bot.Fail("no realistic offer showed");
        co_return;
    }
    co_await TapForVideo(bot, kAccept, 10, "the realistic offer cannot be accepted", ok);
    if (!ok) co_return;
    co_await Watch(bot);
    Ref<PenDrawingWithCollider> nib;
    BOT_WAIT_FOR((nib = Ref<PenDrawingWithCollider>(World::Current()->FindObjectOfType<PenDrawingWithCollider>())), 20,
                 ok);
    if (!ok) {
        bot.Fail("the realistic tool never showed");
        co_return;
    }
    co_await Seconds{0.8f};  // the tool glides in
    if (!nib) co_return;
    GameObject* toolObj = nib->gameObject()->parent();
    if (!toolObj) {
        bot.Fail("the realistic nib has no tool");
        co_return;
    }
    Ref<GameObject> tool(toolObj);
    // Press beside the tool, so the finger does not hide the nib, then steer the nib over rows
    // across the picture: finger = nib target - (nib - tool) - (tool - finger at the press).
    Vec2 finger = ToScreen(tool->position()) + Vec2{40, 40};
    bot.Press(finger);
    co_await NextFrame{};
    co_await NextFrame{};
    if (!nib || !tool) co_return;
    const float z = tool->position().z;
    const Vec3 grip = tool->position() - ToWorld(finger, z);
    const Vec3 nibFromTool = nib->gameObject()->position() - tool->position();
    const float speed = 3.0f;  // world units a second along the rows
    Vec3 at = nib->gameObject()->position();
    const double until = Time::time() + 120;
    for (const Vec3& target : Serpentine(2.2f, 2.2f, 0.4f)) {
        while (Time::time() < until && !Active("Canvas/CompleteScreen") && !PenDrawingWithCollider::Ended) {
            Vec3 d = target - at;
            d.z = 0;
            const float len = d.Length(), stepLen = speed * Time::deltaTime();
            if (len <= stepLen) {
                at = {target.x, target.y, at.z};
                break;
            }
            at += d * (stepLen / len);
            bot.MoveTo(ToScreen(at - nibFromTool - grip));
            co_await NextFrame{};
        }
    }
    bot.Release();
    BOT_WAIT_FOR(Active("Canvas/CompleteScreen"), 10, ok);
    if (!ok) bot.Fail("dragging the tool over the picture did not reveal it");
    else co_await Seconds{1.5f};
}

}  // namespace cb
