/*
 * Runs the tracing of a picture segment by segment, as a state machine stepped by DoUpdate. Each
 * frame ends in PenDown or PenUp, which both read `state_` to decide what the press or lift means,
 * so each has to bear being called again in the same state. The follower's percent is the shared
 * measure of progress: it sets the revealed part of the line, detects the end and tells undo
 * whether a segment was begun. `index` and SelectedPath move together, and Initilize has to set
 * them up first. The erase sequence at the bottom runs separately, with its own `index1`.
 */
#include "game/outline/DrawOutline.h"
#include "game/flow/PlayContext.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenManager.h"
#include "game/flow/Character.h"
#include "game/flow/LevelManager.h"
#include "game/flow/ObjectGroupingManager.h"
#include "game/flow/PlayEvents.h"
#include "game/fx/SoundManager.h"
#include "game/fx/Vibration.h"
#include "game/paint/PaintColors.h"
#include "game/pens/PenAnimation.h"
#include "game/pens/PenControl.h"
#include "game/services/InitializeFirebase_CB.h"
#include "game/ui/UIManager.h"
#include "game/vocab/Events.h"
#include "game/vocab/StoredKeys.h"

namespace cb {

namespace {

bool SfxOn() { return keys::SFXValue.Get() == 1; }

using play::Picture;

// Gives null both without a picture and for a picture without a painter; PenDown takes either as
// painting not being active.
PaintColors* AreaPainter() {
    Character* c = Picture();
    return c ? c->paintAreas.get() : nullptr;
}

using events::SendEvent;

// Drops the whole loops from an animator's normalized time: 1.25 becomes 0.25. The result lies in
// [0, 1).
float Fraction(float v) { return v - std::floor(v); }

// The end marker of a closed segment sits where it started.
Vec3 EndPoint(const Spline& s) { return s.closed() ? s.GetPoint(0) : s.GetPoint(s.PointCount() - 1); }

// Moves `obj`'s local position to `to`, linear; the tween's target is the object, so killing
// the pen's tweens stops it.
void TweenLocalPosition(GameObject* obj, Vec3 to, float seconds, Ease ease = Ease::Linear) {
    // The tween runs on after this call returns, so both lambdas test the Ref and write nothing
    // once the object is gone.
    Ref<GameObject> ref(obj);
    Tweens()
        .To<Vec3>([ref] { return ref ? ref->localPosition : Vec3{}; },
                  [ref](Vec3 v) {
                      if (ref) ref->localPosition = v;
                  },
                  to, seconds, obj)
        .SetEase(ease);
}

}  // namespace

// Example: a view from (-3, -5), 6 wide and 10 high, has an inset of 0.1 * 6 = 0.6, so x is held
// to -2.4..2.4 and y to -4.4..4.4. z passes through.
Vec3 DrawOutline::KeepInView(Vec3 p, const Camera* view) {
    if (!view) return p;
    const Rect r = view->ViewRect();
    const float inset = kViewInset * std::min(r.w, r.h);
    // std::clamp needs its lower bound not above the upper one; a view with no width or height
    // would break that, so the point is left alone.
    if (r.w <= 2 * inset || r.h <= 2 * inset) return p;
    return {std::clamp(p.x, r.x + inset, r.x + r.w - inset), std::clamp(p.y, r.y + inset, r.y + r.h - inset), p.z};
}

// The test is for exactly two children. Adding a third child to a segment makes it count as one
// without a stray line, here and in the erase sequence.
GameObject* DrawOutline::StrayLine(const OutlinePath* path) {
    if (!path) return nullptr;
    GameObject* g = path->gameObject();
    return g->childCount() == 2 ? g->GetChild(1) : nullptr;
}

bool DrawOutline::EraserPicture() const {
    Character* c = Picture();
    return c && c->isEreaserWork;
}

// The controller's animation comes first; the component on the pen object serves while Controller
// is unset, as it can be until the end of Initilize.
PenAnimation* DrawOutline::PenAnim() const {
    if (Controller && Controller->Animations) return Controller->Animations.get();
    return OutlineFollower ? OutlineFollower->gameObject()->GetComponent<PenAnimation>() : nullptr;
}

GameObject* DrawOutline::PenObject() const { return OutlineFollower ? OutlineFollower->gameObject() : nullptr; }

void DrawOutline::PlaceMarkers(const OutlinePath& path) {
    LevelManager* lm = play::Level();
    if (!lm || !path.sComputer) return;
    lm->SetPosition(path.sComputer->GetPoint(0), EndPoint(*path.sComputer));
    lm->SetActive(true, false);
}

// ---------------------------------------------------------------- start

void DrawOutline::Initilize() {
    // Every guide goes off first, so that of these segments just the starting one shows its dots.
    for (auto& path : Outlines)
        if (path) path->SetActiveDots(false);
    if (index < 0 || index >= int(Outlines.size()) || !Outlines[index]) {
        Log::Error("DrawOutline: the picture has no outline segment " + std::to_string(index) + " to start on");
        return;
    }
    SelectedPath = Outlines[index];
    SelectedPath->gameObject()->SetActive(true);
    SelectedPath->SetActiveDots(true);
    if (OutlineFollower) OutlineFollower->spline = SelectedPath->sComputer;
    Enter(SegmentState::Waiting);
    if (GameObject* p = PenObject(); p && SelectedPath->sComputer) p->SetPosition(SelectedPath->sComputer->GetPoint(0));
    PlaceMarkers(*SelectedPath);
    if (LevelManager* lm = play::Level()) Controller = lm->PenController;
}

// ---------------------------------------------------------------- the segment's state

void DrawOutline::Enter(SegmentState next) {
    state_ = next;
    // Derived from `next` on each call, so leaving Reached or AfterEnd for any other state clears
    // it without further code.
    hasReached = next == SegmentState::Reached || next == SegmentState::AfterEnd;
    if (next == SegmentState::AfterEnd) followExtra = true;
    // Both the next segment and an undo enter Waiting, so clearing DotsModified here makes the
    // first full press in PenDown give its pulse and switch the markers again.
    if (next == SegmentState::Waiting) {
        followExtra = false;
        DotsModified = false;
    }
}

// ---------------------------------------------------------------- one frame

void DrawOutline::DoUpdate() {
    PenAnimation* anim = PenAnim();
    // Without a pen animation the press counts as 0, so the pen is treated as lifted.
    const float pressValue = anim ? anim->animTimer : 0.f;
    if (pressValue >= 1) PenDown();
    else PenUp();
}

void DrawOutline::PenDown() {
    SplineFollower* follower = OutlineFollower.get();
    // The spline is cleared at a segment's end, so a pen still held there does not switch
    // following on again.
    if (follower && follower->spline) follower->follow = true;
    const double percent = follower ? follower->percent() : 0.0;
    // At percent 0.4 the first 40% of the line shows. This comes before the switch so that the
    // frame that finds the end also reveals the last piece of line.
    if (SelectedPath && SelectedPath->splineMesh) {
        SelectedPath->splineMesh->clipFrom = 0;
        SelectedPath->splineMesh->clipTo = float(percent);
    }
    switch (state_) {
        case SegmentState::Finished: return;
        case SegmentState::Reached:
            // The movement past the end starts one frame after the end was found, and once only,
            // because the state moves on to AfterEnd. A lift between the two frames still
            // completes the segment, since PenUp accepts Reached as well.
            StartAfterEnd();
            Enter(SegmentState::AfterEnd);
            return;
        case SegmentState::AfterEnd: break;
        case SegmentState::Waiting:
        case SegmentState::Tracing:
        case SegmentState::Paused:
            if (percent >= 1.0) {
                if (AudioObj) AudioObj->SetActive(false);
                if (follower) follower->spline = nullptr;
                Enter(SegmentState::Reached);
                return;
            }
            Enter(SegmentState::Tracing);
            break;
    }
    // The line sound is held back while the painter's object is active.
    PaintColors* painter = AreaPainter();
    if ((!painter || !painter->gameObject()->activeSelf()) && SfxOn() && AudioObj) AudioObj->SetActive(true);
    if (!DotsModified) {
        DotsModified = true;
        Vibration::VibrateDoublePulse();
        if (LevelManager* lm = play::Level()) lm->SetActive(false, true);
    }
}

void DrawOutline::PenUp() {
    if (SfxOn() && AudioObj) AudioObj->SetActive(false);
    if (SplineFollower* follower = OutlineFollower.get()) follower->follow = false;
    // PenUp runs on every frame with the pen up, yet a segment completes once: CompleteSegment
    // leaves the state at Waiting or Finished, and neither passes this test.
    const bool pastTheEnd = state_ == SegmentState::Reached || state_ == SegmentState::AfterEnd;
    if (pastTheEnd && index >= 0 && index < int(Outlines.size())) CompleteSegment();
    else if (state_ == SegmentState::Tracing) Enter(SegmentState::Paused);
}

void DrawOutline::StartAfterEnd() {
    GameObject* penObj = PenObject();
    GameObject* stray = EraserPicture() ? StrayLine(SelectedPath.get()) : nullptr;
    if (stray) {
        // The stray line draws itself while the pen runs out along it.
        const bool fast = InitializeFirebase_CB::PenSpeedAllowed();
        if (Animator* a = stray->GetComponent<Animator>()) {
            a->speed = 0;
            a->SetEnabled(true);
            a->speed = fast ? kStraySpeedFast : kStraySpeedNormal;
        }
        // The follower is off while the tween moves the pen; CompleteSegment switches it on again
        // for the next segment.
        if (OutlineFollower) OutlineFollower->SetEnabled(false);
        pen = penObj;
        GameObject* penEnd = stray->GetChild(2);
        // Without a child 2 the pen heads for the stray line's own position.
        end = penEnd ? penEnd->position() : stray->position();
        if (pen) TweenLocalPosition(pen.get(), end, fast ? kStraySecondsFast : kStraySecondsNormal);
        return;
    }
    if (OutlineFollower) OutlineFollower->SetEnabled(true);
    // The ending point can lie far off the picture; the pen heads for it but stops inside the view,
    // so the player never loses it.
    LevelManager* lm = play::Level();
    // Example: last points (1, 2) and (2, 2) give an ending point of ((2, 2) + (1, 0)) * 5 = (15,
    // 10). A view spanning -3..3 by -5..5 brings that back to (2.4, 4.4).
    const Vec3 to =
        KeepInView(SelectedPath ? SelectedPath->endingPoint() : Vec3{}, lm ? lm->mainCamera.get() : nullptr);
    if (penObj && SelectedPath) TweenLocalPosition(penObj, to, kDriftSeconds);
}

void DrawOutline::CompleteSegment() {
    GameObject* stray = EraserPicture() ? StrayLine(SelectedPath.get()) : nullptr;
    if (stray) {
        // The stray line stays as far as it got; the erase sequence starts from there.
        if (Animator* a = stray->GetComponent<Animator>()) {
            // Speed 0 holds the animator at this point, so EraseAnimation can read the same
            // progress later.
            info = a->GetCurrentAnimatorStateInfo(0);
            a->speed = 0;
            lastNormalizedTime = Fraction(info.normalizedTime);
        }
        if (OutlineFollower) OutlineFollower->SetEnabled(true);
    }
    if (SoundManager* sound = Singletons<SoundManager>::instance()) sound->PlayLineAndColorComplete(3);
    // The event and the listeners go out before PaintNextOutline, while `index` and SelectedPath
    // still name the completed segment.
    PlayEvents<SegmentDone>::Send({index});
    if (SelectedPath) SelectedPath->FireOnComplete();
    // The drift or stray-line tween may still be running at the lift. It has to stop before
    // MovePen, or both would move the pen.
    if (GameObject* p = PenObject()) Tweens().Kill(p);
    if (pen) Tweens().Kill(pen.get());
    if (OutlineFollower) OutlineFollower->SetEnabled(true);
    if (SfxOn() && AudioObj) AudioObj->SetActive(false);
    // The next segment waits, or the outline is finished.
    PaintNextOutline();
}

void DrawOutline::PaintNextOutline() {
    if (SelectedPath) SelectedPath->ActivateEmoji();
    index += 1;
    // A null entry ends the outline just as the end of the list does.
    if (index < int(Outlines.size()) && Outlines[index]) {
        SelectedPath = Outlines[index];
        SelectedPath->gameObject()->SetActive(true);
        SelectedPath->SetActiveDots(true);
        if (OutlineFollower) OutlineFollower->spline = SelectedPath->sComputer;
        Enter(SegmentState::Waiting);
        if (PenAnimation* anim = PenAnim(); anim && SelectedPath->sComputer)
            anim->MovePen(SelectedPath->sComputer->GetPoint(0), false);
        // A percent left at 1.0 from the last segment would make the next PenDown take the new one
        // as reached at once.
        if (OutlineFollower) OutlineFollower->SetPercent(0);
        PlaceMarkers(*SelectedPath);
        return;
    }
    Enter(SegmentState::Finished);
    HandOverToPainting();
}

void DrawOutline::HandOverToPainting() {
    try {
        if (UIManager* ui = play::Screen(); ui && ui->UndoBtn) ui->canUndo = true;
    } catch (const std::exception& e) {
        Log::Error(std::string("DrawOutline: could not lock the undo button: ") + e.what());
    }
    if (OutlineFollower) OutlineFollower->spline = nullptr;
    // StartEventCall stops a repeat when the outline is finished again after an undo; the stored
    // key does so for each event number.
    if (!StartEventCall) {
        StartEventCall = true;
        const int e = play::EventNumber();
        const IntKey sent = keys::DrawingCompleteSent(e);
        if (sent.Get() == 0) {
            sent.Set(1);
            SendEvent(events::DrawingComplete(e));
            SendEvent(events::ColoringStart(e));
        }
    }
    if (Character* c = Picture()) c->StartPainting();
    if (!PlayEvents<OutlineDone>::Send({})) Log::Warning("DrawOutline: no gameplay screen to open the palette on");
    if (LevelManager* lm = play::Level()) lm->SetActive(false, false);
    if (PaintColors* painter = AreaPainter())
        if (PaintArea* area = painter->SelectedArea()) area->SetActiveIndicator(true);
}

// ---------------------------------------------------------------- undo

void DrawOutline::PaintNextOutline1() {
    // Painting gets the first chance to undo; the outline steps back only when LoadArea1 returns
    // false.
    if (PaintColors::instance && PaintColors::instance->LoadArea1()) return;
    const int count = int(Outlines.size());
    if (count == 0) return;
    ObjectGroupingManager* grouping = ObjectGroupingManager::Instance;
    // A finished outline has `index` past the end: with 3 segments, 3 becomes 2 and the last
    // segment is current again.
    if (index >= count) {
        index = count - 1;
        if (Outlines[index]) {
            if (Outlines[index]->HasListeners() && grouping) grouping->NextBack();
            Outlines[index]->ObjectAnimationPos();
        }
    }
    if (SelectedPath) SelectedPath->ActivateEmoji();
    const double p = OutlineFollower ? OutlineFollower->percent() : 0.0;
    // Starting or resetting a segment sets the percent to 0, so 0 means untouched. On segment 1,
    // percent 0 hides it and returns to segment 0, while 0.4 just resets segment 1. Segment 0 has
    // nothing before it and is reset in place.
    if (p == 0) {
        if (index > 0) {
            if (OutlinePath* current = Outlines[index].get()) {
                current->gameObject()->SetActive(false);
                if (current->splineMesh) current->splineMesh->clipFrom = current->splineMesh->clipTo = 0;
            }
            index -= 1;
        }
        if (OutlinePath* back = Outlines[index].get()) {
            back->ObjectAnimationPos();
            if (back->HasListeners() && grouping) grouping->NextBack();
        }
        ResetSegment();
    } else if (index >= 0 && index < count) {
        ResetSegment();
    }
    // ActivateEmoji above switched the dots off, so they are switched on again here, after
    // SelectedPath has its final value.
    if (SelectedPath) {
        PlaceMarkers(*SelectedPath);
        SelectedPath->gameObject()->SetActive(true);
        SelectedPath->SetActiveDots(true);
    }
    // ResetSegment returns early on a null entry without reaching Enter, so the flag is cleared
    // here too.
    DotsModified = false;
    if (UIManager* ui = play::Screen()) ui->canUndo = false;
}

void DrawOutline::ResetSegment() {
    if (index < 0 || index >= int(Outlines.size()) || !Outlines[index]) return;
    SelectedPath = Outlines[index];
    if (OutlineFollower) OutlineFollower->spline = SelectedPath->sComputer;
    Enter(SegmentState::Waiting);
    if (PenAnimation* anim = PenAnim(); anim && SelectedPath->sComputer)
        anim->MovePen(SelectedPath->sComputer->GetPoint(0), false);
    // Unlike a segment reached by going forward, this one may already show a traced line, so its
    // clip range is emptied.
    if (SelectedPath->splineMesh) SelectedPath->splineMesh->clipFrom = SelectedPath->splineMesh->clipTo = 0;
    if (OutlineFollower) OutlineFollower->SetPercent(0);
}

// ---------------------------------------------------------------- erasing the stray lines

void DrawOutline::EraseAnimation() {
    const int count = int(Outlines.size());
    // Segments without a stray line have nothing to erase.
    while (index1 < count && !StrayLine(Outlines[index1].get())) index1 += 1;
    if (index1 >= count) {
        PlayEvents<StrayLinesErased>::Send({});
        return;
    }
    // Not null here: the loop above stopped on a segment that has a stray line.
    GameObject* stray = StrayLine(Outlines[index1].get());
    if (Animator* a = stray->GetComponent<Animator>()) {
        info = a->GetCurrentAnimatorStateInfo(0);
        lastNormalizedTime = Fraction(info.normalizedTime);
        a->speed = 1;
        a->SetTrigger("Erease");
        // The start point mirrors how far the line was drawn: one stopped at 0.3 enters the erase
        // clip at 0.7, with less of it left to play.
        a->Play("EraseExtraLine", 0, 1 - lastNormalizedTime);
    }
    // WaitForErase advances `index1` and calls EraseAnimation again, so the two take turns until
    // no stray line is left.
    StartCoroutine(WaitForErase());
}

Routine DrawOutline::WaitForErase() {
    co_await Seconds{1};
    // Looked up after the wait instead of being kept across it, as the picture may have changed in
    // that second.
    Character* picture = Picture();
    GameObject* eraser = picture ? picture->Ereaser.get() : nullptr;
    const int count = int(Outlines.size());
    if (index1 < count) {
        if (GameObject* stray = StrayLine(Outlines[index1].get())) {
            if (GameObject* target = stray->GetChild(1)) {
                Vec3 t = target->position();
                if (eraser) eraser->SetPosition({t.x, t.y, -2});
                target->SetActive(false);
            }
            stray->SetActive(false);
        }
    }
    index1 += 1;
    if (index1 < count) {
        GameObject* next = StrayLine(Outlines[index1].get());
        if (!next) {
            // EraseAnimation skips segments without a stray line itself, and sends
            // StrayLinesErased if none follows. Returning here keeps the event from going out
            // twice.
            EraseAnimation();
            co_return;
        }
        if (GameObject* target = next->GetChild(1); target && eraser) {
            Vec3 t = target->position();
            // The tween writes a local position, so the world target is first converted into the
            // space of the eraser's parent, if it has one.
            TweenLocalPosition(
                eraser, eraser->parent() ? eraser->parent()->InverseTransformPoint({t.x, t.y, -2}) : Vec3{t.x, t.y, -2},
                0.5f, kDefaultEase);
        }
        // Shorter than the 0.5 s move, so the next line starts erasing while the eraser is still
        // on its way.
        co_await Seconds{0.2f};
        EraseAnimation();
        co_return;
    }
    co_await Seconds{0.5f};
    PlayEvents<StrayLinesErased>::Send({});
}

}  // namespace cb
