/*
 * Plays child tweens against one shared timeline. Place fixes each child's start time and marks it
 * nested, which makes the manager let go of it; Startup then sorts the children once. Each Apply
 * turns a position into a loop and a local time and moves the children there from cursor, the
 * place the last update left. The handle methods lock the core and do nothing if it is gone.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/tween/SequenceCore.h"

namespace cb {
namespace detail {

bool SequenceCore::Place(const std::shared_ptr<TweenCore>& tween, double at) {
    if (started) {
        Log::Warning("Tween sequence: cannot add to a sequence that is already playing");
        return false;
    }
    if (!tween || tween.get() == this || tween->nested || tween->started || !tween->Alive()) {
        Log::Warning("Tween sequence: the tween to add is finished, playing or in another sequence");
        return false;
    }
    // Its delay becomes empty time before it on the timeline; inside a sequence it cannot loop forever.
    at = std::max(0.0, at) + tween->delay;
    // Children are driven through GoTo, which knows no delay, so the delay has to move into the
    // start time: placed at 2 with a delay of 0.5, a child starts at 2.5.
    tween->delay = 0;
    tween->delayDone = true;
    if (tween->loops < 0) tween->loops = 1;
    tween->nested = true;
    items.push_back({tween, at, false});
    // Includes the delay, so a joined tween starts together with the delayed one.
    lastInsert = at;
    duration = std::max(duration, at + tween->FullDuration());
    return true;
}

void SequenceCore::Startup() {
    // Stable, so children sharing a start time keep the order they were added in, and callbacks at
    // one moment run in that order.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.at < b.at; });
}

bool SequenceCore::Targets(const void* t) const {
    if (target == t) return true;
    for (const Item& it : items)
        if (it.tween->Targets(t)) return true;
    return false;
}

// With a duration of 2 and Restart loops, going from 1.5 to 4.5 finishes loop 0, rewinds, plays
// all of loop 1, rewinds, and steps to 0.5 in loop 2. No child's completion is lost in a long
// frame.
void SequenceCore::Apply(double pos) {
    Playhead p = Locate(pos);
    if (p.loop < cycle) {  // an outer sequence restarted this one
        Rewind();
        cycle = 0;
        cursor = 0;
    }
    // Finish every loop the playhead has left behind before playing into the current one.
    while (cycle < p.loop) {
        bool back = loopType == LoopType::Yoyo && (cycle % 2) == 1;
        if (back) StepBack(0);
        else StepForward(duration);
        // A child's callback may have killed this sequence.
        if (killed) return;
        ++cycle;
        if (loopType == LoopType::Yoyo) {
            // A yoyo leg begins where the last one ended, so nothing is rewound.
            cursor = back ? 0 : duration;
        } else {
            Rewind();
            cursor = 0;
        }
    }
    if (p.local >= cursor) StepForward(p.local);
    else StepBack(p.local);
    cursor = p.local;
}

void SequenceCore::StepForward(double to) {
    for (Item& it : items) {
        if (killed) return;
        TweenCore& t = *it.tween;
        // Skipping done children keeps completion to once per loop.
        if (it.done || t.killed || it.at > to + kTimeEpsilon) continue;
        double full = t.FullDuration();
        double local = std::clamp(to - it.at, 0.0, full);
        if (full - local <= kTimeEpsilon) local = full;
        t.GoTo(local);
        if (local >= full && !t.killed && !killed) {
            it.done = true;
            t.FireComplete();
        }
    }
}

// Goes through the children last to first, so where two write the same property the earlier one
// has the final word. Clearing done and complete lets a later forward pass play and complete them
// again.
void SequenceCore::StepBack(double to) {
    for (auto i = items.rbegin(); i != items.rend(); ++i) {
        if (killed) return;
        TweenCore& t = *i->tween;
        if (!t.started || t.killed || i->at > cursor + kTimeEpsilon) continue;
        double local = std::clamp(to - i->at, 0.0, t.FullDuration());
        t.GoTo(local);
        i->done = false;
        t.complete = false;
    }
}

// Calls Apply rather than GoTo, so onUpdate stays quiet. Children remain started and replay from
// the start values they first took.
void SequenceCore::Rewind() {
    for (auto i = items.rbegin(); i != items.rend(); ++i) {
        TweenCore& t = *i->tween;
        if (t.started && !t.killed) t.Apply(0);
        i->done = false;
        t.complete = false;
    }
}

}  // namespace detail

namespace {
// The cast is unchecked: the handle must hold a SequenceCore, as those from NewSequence do.
std::shared_ptr<detail::SequenceCore> AsSequence(const std::shared_ptr<detail::TweenCore>& c) {
    return std::static_pointer_cast<detail::SequenceCore>(c);
}
}  // namespace

Sequence& Sequence::Append(const Tween& tween) {
    if (auto s = AsSequence(Lock())) s->Place(CoreOf(tween), s->duration);
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    if (auto s = AsSequence(Lock())) s->Place(CoreOf(tween), s->lastInsert);
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
    if (auto s = AsSequence(Lock())) s->Place(CoreOf(tween), atSeconds);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    auto s = AsSequence(Lock());
    if (s && !s->started) {
        // With 2 seconds so far and an interval of 1, Join now places at 2 and Append at 3.
        s->lastInsert = s->duration;
        s->duration += std::max(0.f, seconds);
    }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    auto s = AsSequence(Lock());
    if (s) InsertCallback(float(s->duration), std::move(fn));
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> fn) {
    if (auto s = AsSequence(Lock())) {
        // A zero-length tween completes as soon as the playhead reaches it, which is what runs the
        // callback.
        auto call = std::make_shared<detail::EmptyTween>();
        call->onComplete = std::move(fn);
        s->Place(call, atSeconds);
    }
    return *this;
}

float Sequence::Duration() const {
    auto c = Lock();
    return c ? float(c->duration) : 0.f;
}

}  // namespace cb
