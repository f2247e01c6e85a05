/*
 * Creates tweens, advances them and drops the ended ones. The factory methods fill a core and hand
 * it to Add, which keeps the owning pointer and returns a weak handle. Update walks active_,
 * sweeps it, then takes over what callbacks put in pending_. Kills only set a flag, so the lists
 * keep their shape during that walk.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/tween/SequenceCore.h"

namespace cb {
namespace {
TweenManager* g_current = nullptr;

// A nested tween counts as gone here, but lives on through the sequence's own shared pointer.
bool Gone(const std::shared_ptr<detail::TweenCore>& c) { return !c->Alive() || c->nested; }
}  // namespace

TweenManager::~TweenManager() {
    // Compares first, so destroying some other manager leaves the current one in place.
    if (g_current == this) g_current = nullptr;
}

TweenManager* TweenManager::Current() { return g_current; }
void TweenManager::SetCurrent(TweenManager* manager) { g_current = manager; }

TweenManager& Tweens() {
    static TweenManager spare;
    return g_current ? *g_current : spare;
}

void TweenManager::Update(float scaledDt, float unscaledDt) {
    if (updating_) return;  // an update from inside a callback would play tweens twice in a frame
    updating_ = true;
    // Index loop: callbacks only append to pending_, so active_ keeps its size while we walk it.
    for (std::size_t i = 0; i < active_.size(); ++i) {
        detail::TweenCore& t = *active_[i];
        // Checked right before each step, since a callback earlier in this same pass may have
        // killed this tween.
        if (Gone(active_[i])) continue;
        t.Advance(t.ignoreTimeScale ? unscaledDt : scaledDt);
    }
    updating_ = false;
    Sweep();
    // A tween made and then killed or nested within the same update never reaches active_.
    for (auto& c : pending_)
        if (!Gone(c)) active_.push_back(std::move(c));
    pending_.clear();
}

void TweenManager::Sweep() { active_.erase(std::remove_if(active_.begin(), active_.end(), Gone), active_.end()); }

Tween TweenManager::Add(std::shared_ptr<detail::TweenCore> core) {
    // Built before core is moved into the list.
    Tween handle{core};
    (updating_ ? pending_ : active_).push_back(std::move(core));
    return handle;
}

template <TweenValue T>
Tween TweenManager::To(Getter<T> get, Setter<T> set, T end, float duration, const void* target) {
    auto t = std::make_shared<detail::PropertyTween<T>>();
    // hasFrom stays false, so Startup reads the start value through this getter.
    t->getter = std::move(get);
    t->setter = std::move(set);
    t->to = end;
    t->duration = std::max(0.f, duration);
    t->target = target;
    return Add(std::move(t));
}

template <TweenValue T>
Tween TweenManager::FromTo(Setter<T> set, T from, T end, float duration, const void* target) {
    auto t = std::make_shared<detail::PropertyTween<T>>();
    t->setter = std::move(set);
    t->from = from;
    t->hasFrom = true;
    t->to = end;
    t->duration = std::max(0.f, duration);
    t->target = target;
    // Written before any delay begins, so the property waits at `from`.
    if (t->setter) t->setter(from);
    return Add(std::move(t));
}

// The templates are defined in this source file, so each type needs an explicit instantiation; one
// added to TweenValue alone would fail to link.
#define CB_TWEEN_TYPE(T)                                                             \
    template Tween TweenManager::To<T>(Getter<T>, Setter<T>, T, float, const void*); \
    template Tween TweenManager::FromTo<T>(Setter<T>, T, T, float, const void*);
CB_TWEEN_TYPE(float)
CB_TWEEN_TYPE(int)
CB_TWEEN_TYPE(Vec2)
CB_TWEEN_TYPE(Vec3)
CB_TWEEN_TYPE(Color)
#undef CB_TWEEN_TYPE

Sequence TweenManager::NewSequence(const void* target) {
    auto s = std::make_shared<detail::SequenceCore>();
    s->target = target;
    // Add returns a plain Tween, so the Sequence handle is made separately. Fill it before its
    // first update: an empty sequence completes there, and a started one refuses new tweens.
    Sequence handle{s};
    Add(std::move(s));
    return handle;
}

Tween TweenManager::DelayedCall(float seconds, std::function<void()> fn, bool ignoreTimeScale) {
    auto t = std::make_shared<detail::EmptyTween>();
    // The wait is the tween's duration, not its delay, so completing it makes the call.
    t->duration = std::max(0.f, seconds);
    t->onComplete = std::move(fn);
    t->ignoreTimeScale = ignoreTimeScale;
    return Add(std::move(t));
}

int TweenManager::Kill(const void* target) {
    if (!target) return 0;
    int n = 0;
    for (auto* list : {&active_, &pending_})
        for (auto& c : *list)
            if (!Gone(c) && c->Targets(target)) {
                c->killed = true;
                ++n;
            }
    // Erasing during an update would shift active_ under its index loop; Update sweeps afterwards
    // instead.
    if (!updating_) Sweep();
    return n;
}

int TweenManager::KillAll() {
    int n = 0;
    for (auto* list : {&active_, &pending_})
        for (auto& c : *list)
            if (!Gone(c)) {
                c->killed = true;
                ++n;
            }
    if (!updating_) Sweep();
    return n;
}

bool TweenManager::IsTweening(const void* target) const {
    // Tweens still pending count too, so one made in a callback is seen at once.
    for (auto* list : {&active_, &pending_})
        for (auto& c : *list)
            if (!Gone(c) && c->Targets(target)) return true;
    return false;
}

std::size_t TweenManager::ActiveCount() const {
    std::size_t n = 0;
    for (auto* list : {&active_, &pending_})
        for (auto& c : *list)
            if (!Gone(c)) ++n;
    return n;
}

}  // namespace cb
