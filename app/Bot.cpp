/*
 * Parses a text plan into steps and plays them one after another in a coroutine. Run hands each
 * step to RunStep, which waits for the splash to pass where the step needs a picture, then awaits
 * the routine for that kind. Those routines act through Press, MoveTo and Release, which just
 * record what the finger did; ApplyInput later lays that record over the frame's pointer state.
 * Fail sets a flag that ends the plan, and the waits on picture checks watch it too.
 */
#include "app/Bot.h"

#include <charconv>
#include <cstdlib>

#include "app/BotExtras.h"
#include "app/BotSenses.h"
#include "app/BotVideo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "game/splash/AdsAgeConsent.h"
#include "game/splash/ConsentFormPanel.h"
#include "game/splash/UmpManager1.h"
#include "game/vocab/Names.h"

namespace cb {
namespace {

// Whole-text, non-negative numbers: "-1" and "3x" are refused, and so is empty text, for which
// from_chars reports an error.
bool ToInt(const std::string& s, int& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && out >= 0;
}

// Empty pieces are kept, so "3:" gives "3" and "", and empty text gives one empty piece. A doubled
// or trailing comma in a plan therefore reaches the parser as an empty step and is refused as
// unknown.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t p = s.find(sep, start);
        out.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos) break;
        start = p + 1;
    }
    return out;
}

// Steps that take no argument and play one thing each.
std::optional<BotStep::Kind> PlainStep(const std::string& name) {
    static const std::pair<const char*, BotStep::Kind> kSteps[] = {
        {"skip", BotStep::Kind::Skip},
        {"eraser", BotStep::Kind::Eraser},
        {"claim-pen", BotStep::Kind::ClaimPen},
        {"special", BotStep::Kind::Special},
        {"decline-special", BotStep::Kind::DeclineSpecial},
        {"realistic", BotStep::Kind::Realistic},
    };
    for (const auto& [n, kind] : kSteps)
        if (name == n) return kind;
    return std::nullopt;
}

}  // namespace

// Stops at the first bad step, with error naming it; error is left untouched on success. A step
// that takes no argument but is given one matches no branch and ends as an unknown step.
std::optional<std::vector<BotStep>> ParseBotPlan(const std::string& plan, std::string& error) {
    std::vector<BotStep> steps;
    for (const std::string& word : Split(plan, ',')) {
        auto bad = [&](const std::string& why) {
            error = "bad bot step '" + word + "': " + why;
            return std::nullopt;
        };
        size_t colon = word.find(':');
        // The name ends at the first colon; later ones stay in the argument, so "gallery:3:all"
        // gives the argument "3:all" and a tap path may contain colons, though not commas. With no
        // colon, the npos count takes the whole word.
        std::string name = word.substr(0, colon);
        std::string arg = colon == std::string::npos ? "" : word.substr(colon + 1);
        BotStep s{BotStep::Kind::Wait};
        s.text = word;
        if (name == "trace" && arg.empty()) {
            s.kind = BotStep::Kind::Trace;
        } else if ((name == "paint" || name == "picture") && arg.empty()) {
            s.kind = BotStep::Kind::Paint;
        } else if (name == "paint-wrong" || name == "picture-wrong") {
            s.kind = BotStep::Kind::Paint;
            // ToInt refuses empty text, so the count cannot be left out.
            if (!ToInt(arg, s.wrong)) return bad("needs a number of areas");
        } else if (name == "scribble") {
            s.kind = BotStep::Kind::Paint;
            s.scribble = true;
            int seed = 0;
            if (!arg.empty() && (!ToInt(arg, seed) || seed < 0)) return bad("SEED is a number");
            s.scribbleSeed = unsigned(seed);
        } else if (name == "area-limit") {
            s.kind = BotStep::Kind::AreaLimit;
            char* end = nullptr;
            s.seconds = std::strtof(arg.c_str(), &end);
            // Written as a negated comparison so that NaN, which strtof accepts, is refused along
            // with zero and negative values.
            if (arg.empty() || *end || !(s.seconds > 0)) return bad("needs seconds");
        } else if (name == "next" && arg.empty()) {
            s.kind = BotStep::Kind::Next;
        } else if (name == "gallery") {
            s.kind = BotStep::Kind::Gallery;
            auto parts = Split(arg, ':');
            // "gallery:3:all" gives tile 3 and areas -1; "gallery:3:5" gives tile 3 and 5 areas.
            if (parts.size() != 2 || !ToInt(parts[0], s.tile)) return bad("is gallery:TILE:AREAS");
            if (parts[1] == "all") s.areas = -1;
            else if (!ToInt(parts[1], s.areas)) return bad("AREAS is a number or all");
        } else if (name == "tap") {
            s.kind = BotStep::Kind::Tap;
            s.path = arg;
            if (arg.empty()) return bad("needs an object path");
        } else if (name == "watch" && arg.empty()) {
            s.kind = BotStep::Kind::Watch;
        } else if (name == "close-video" && arg.empty()) {
            s.kind = BotStep::Kind::CloseVideo;
        } else if (name == "accept-age" && arg.empty()) {
            s.kind = BotStep::Kind::AcceptAge;
        } else if (name == "consent") {
            s.kind = BotStep::Kind::Consent;
            if (arg != "yes" && arg != "no") return bad("is consent:yes or consent:no");
            s.consent = arg == "yes";
        } else if (name == "wait") {
            s.kind = BotStep::Kind::Wait;
            char* end = nullptr;
            s.seconds = std::strtof(arg.c_str(), &end);
            // Zero is allowed here, unlike in area-limit; the negated test again refuses NaN.
            if (arg.empty() || *end || !(s.seconds >= 0)) return bad("needs seconds");
        } else if (auto plain = PlainStep(name); plain && arg.empty()) {
            s.kind = *plain;
        } else {
            return bad("unknown step");
        }
        // "picture-wrong:2" becomes a trace, a paint with wrong set to 2, and a next. The paint
        // reuses s, which already holds the count, and the continue below keeps s from being added
        // a second time.
        if (name == "picture" || name == "picture-wrong") {
            // A picture is three steps in one; each keeps the picture's name for messages.
            BotStep trace{BotStep::Kind::Trace};
            trace.text = word + " (trace)";
            steps.push_back(trace);
            s.text = word + " (paint)";
            steps.push_back(s);
            BotStep next{BotStep::Kind::Next};
            next.text = word + " (next)";
            steps.push_back(next);
            continue;
        }
        steps.push_back(s);
    }
    return steps;
}

// The steps must be in place by now and stay unchanged during the run: RunStep holds a reference
// into the vector across its waits.
void Bot::Start() { StartCoroutine(Run()); }

std::string Bot::CurrentStep() const {
    // Past the last step the text is empty until done_ is set, for instance while finished
    // pictures are still being checked.
    if (current_ < steps.size()) return steps[current_].text;
    return done_ ? "done" : "";
}

Routine Bot::Run() {
    co_await NextFrame{};
    for (current_ = 0; current_ < steps.size() && !failed_; ++current_) {
        Log::Info("Bot: " + steps[current_].text);
        co_await RunStep(steps[current_]);
    }
    // A step may end, or fail, with the finger down; lifting it here keeps the pointer from
    // staying held after the plan.
    if (holding_) Release();
    while (picturesChecking > 0 && !failed_) co_await NextFrame{};
    if (!failed_) {
        // Reached when the last step and the picture checks have all passed without a failure; a
        // check that fails during the wait above keeps the plan from counting as done.
        done_ = true;
        Log::Info("Bot: plan done");
    }
}

Routine Bot::RunStep(const BotStep& s) {
    // These kinds act on a picture, so they wait out the splash. The others start at once;
    // accept-age and consent have to, as what they press is on the splash itself.
    switch (s.kind) {
        case BotStep::Kind::Trace:
        case BotStep::Kind::Paint:
        case BotStep::Kind::Next:
        case BotStep::Kind::Gallery:
        case BotStep::Kind::Skip:
        case BotStep::Kind::Eraser:
        case BotStep::Kind::ClaimPen:
        case BotStep::Kind::Special:
        case BotStep::Kind::DeclineSpecial:
        case BotStep::Kind::Realistic: co_await WaitForGameplay(); break;
        default: break;
    }
    // The bot may have been failed while this step was waiting, in which case it must not start.
    if (failed_) co_return;
    switch (s.kind) {
        case BotStep::Kind::Trace: co_await Trace(); break;
        case BotStep::Kind::Paint:
            // Set on every paint step, so a plain paint after a scribble goes back to ordinary
            // rubbing.
            scribbling = s.scribble;
            scribbleSeed = s.scribbleSeed;
            co_await Paint(s.wrong, -1);
            break;
        // Stays in force for all later steps until another area-limit changes it.
        case BotStep::Kind::AreaLimit: areaLimit = s.seconds; break;
        case BotStep::Kind::Next: co_await Next(); break;
        case BotStep::Kind::Gallery: co_await Gallery(s.tile, s.areas); break;
        case BotStep::Kind::Tap: co_await TapPath(s.path); break;
        case BotStep::Kind::Wait: co_await Seconds{s.seconds}; break;
        case BotStep::Kind::Watch: co_await Watch(true); break;
        case BotStep::Kind::CloseVideo: co_await Watch(false); break;
        case BotStep::Kind::Skip: co_await BotSkip(*this); break;
        case BotStep::Kind::Eraser: co_await BotEraser(*this); break;
        case BotStep::Kind::ClaimPen: co_await BotClaimPen(*this); break;
        case BotStep::Kind::Special: co_await BotSpecial(*this); break;
        case BotStep::Kind::DeclineSpecial: co_await BotDeclineSpecial(*this); break;
        case BotStep::Kind::Realistic: co_await BotRealistic(*this); break;
        case BotStep::Kind::AcceptAge: co_await AcceptAge(); break;
        case BotStep::Kind::Consent: co_await AnswerConsent(s.consent); break;
    }
}

// Sets the flag and the reason but does not stop the calling routine, which has to return by
// itself. Run then starts no further step.
void Bot::Fail(std::string why) {
    failed_ = true;
    failure_ = std::move(why);
    Log::Error("Bot: " + failure_);
}

// Recorded here and seen by the game at the next ApplyInput. A caller must let a frame pass before
// lifting, or press and release arrive together.
void Bot::Press(Vec2 at) {
    pending_.down = true;
    pending_.at = at;
    position_ = at;
    holding_ = true;
}

// Several moves before one ApplyInput collapse into the last position.
void Bot::MoveTo(Vec2 at) {
    pending_.move = true;
    pending_.at = at;
    position_ = at;
}

void Bot::Release() {
    pending_.up = true;
    holding_ = false;
}

// Each recorded press, move or release is applied in one call and then cleared, so the down and up
// edges are not repeated by the bot on later frames.
void Bot::ApplyInput(InputState& input) {
    PointerState& p = input.pointer;
    if (pending_.down) {
        p.down = true;
        p.held = true;
        p.touchCount = 1;
    }
    // While the finger is down the position is written on every call, even without a move, so the
    // platform's own pointer cannot drag it elsewhere.
    if (pending_.down || pending_.move || holding_) p.position = position_;
    // Handled after the press: if both were recorded since the last call, down and up are both set
    // and held ends false.
    if (pending_.up) {
        p.up = true;
        p.held = false;
        p.touchCount = 0;
    }
    pending_ = {};
}

// Holds the press for two frames and lets two more pass after the release, so the caller resumes
// once the game has had frames to react. Picture checks are waited for first, so that the tap does
// not change the screen under them.
Routine Bot::TapAt(Vec2 screen) {
    while (picturesChecking > 0 && !failed_) co_await NextFrame{};
    Press(screen);
    co_await NextFrame{};
    co_await NextFrame{};
    Release();
    co_await NextFrame{};
    co_await NextFrame{};
}

// The path is held by reference across the waits, so callers pass strings that live on, such as a
// step's own or a static one. An object that is active but has no RectTransform fails the bot at
// once.
Routine Bot::TapPath(const std::string& path) {
    // Waits for the element to show (a panel may still be opening), then taps its centre.
    for (int tries = 0;; ++tries) {
        GameObject* g = world().Find(path);
        if (g && g->activeInHierarchy()) {
            if (auto* rt = g->GetComponent<RectTransform>()) {
                Log::Info("Bot: tap " + path);
                Rect r = rt->ScreenRect();
                co_await Seconds{0.2f};  // let an opening animation settle
                // Read again after the pause, as the element may have moved or grown since it
                // first showed. With x 100 and width 40 the tap lands at x 120.
                r = rt->ScreenRect();
                co_await TapAt({r.x + r.w / 2, r.y + r.h / 2});
                co_return;
            }
            Fail(path + " is not a UI element");
            co_return;
        }
        co_await NextFrame{};
    }
}

Routine Bot::Trace() { co_await BotTrace(*this); }
Routine Bot::Paint(int wrong, int limit) { co_await BotPaint(*this, wrong, limit); }
Routine Bot::Next() { co_await BotNext(*this); }
Routine Bot::Gallery(int tile, int areas) { co_await BotGallery(*this, tile, areas); }
Routine Bot::Watch(bool toTheEnd) { co_await BotWatchVideo(*this, toTheEnd); }

// Steps that play a picture wait while the splash is up; the play scene's first frame goes by
// before they look at it.
Routine Bot::WaitForGameplay() {
    // Returns without losing a frame when the splash is already over, as it is for later steps of
    // a plan.
    if (world().ActiveSceneName() != names::kSplashScene) co_return;
    Log::Info("Bot: waiting for Gameplay");
    while (world().ActiveSceneName() == names::kSplashScene) co_await NextFrame{};
    co_await NextFrame{};
    co_await NextFrame{};
}

// Passes quietly when there is nothing to accept: the splash has gone, or the notice was already
// released. A notice that does not exist yet or is still hidden is waited for.
Routine Bot::AcceptAge() {
    static const std::string kAccept = "Canvas/AdsAgeConsent/Card/AcceptButton";
    for (;;) {
        if (world().ActiveSceneName() != names::kSplashScene) co_return;  // the splash is behind us
        AdsAgeConsent* notice = AdsAgeConsent::instance;
        if (notice && notice->released()) co_return;  // accepted on an earlier start
        if (notice && notice->gameObject()->activeInHierarchy()) break;
        co_await NextFrame{};
    }
    co_await TapPath(kAccept);
    // A press alone is not taken as success: the notice must be released or gone within about 120
    // frames. The instance is looked up afresh each time because it may be destroyed between
    // frames.
    for (int frames = 0; AdsAgeConsent::instance && !AdsAgeConsent::instance->released(); ++frames) {
        if (frames > 120) {
            Fail("the age notice did not go after its accept was pressed");
            co_return;
        }
        co_await NextFrame{};
    }
}

// Unlike the age notice, a form that does not appear is a failure: leaving the splash, or the
// consent manager ending first, means there was nothing to answer.
Routine Bot::AnswerConsent(bool yes) {
    static const std::string kYes = "Canvas/ConsentForm/Panel/Card/ConsentButton";
    static const std::string kNo = "Canvas/ConsentForm/Panel/Card/DoNotConsentButton";
    for (;;) {
        if (world().ActiveSceneName() != names::kSplashScene ||
            (UmpManager1::instance && UmpManager1::instance->ended())) {
            Fail("no consent form was shown");
            co_return;
        }
        // The form is looked up every frame and must report that it is showing; merely existing in
        // the scene is not enough.
        auto* form = world().FindObjectOfType<ConsentFormPanel>();
        if (form && form->showing()) break;
        co_await NextFrame{};
    }
    // Both paths are static strings, so the reference TapPath keeps stays valid through its waits.
    co_await TapPath(yes ? kYes : kNo);
}

}  // namespace cb
