/*
 * Forwards component requests to the owner's World, so all but isActiveAndEnabled and an unchanged
 * SetEnabled expect an attached component.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace cb {

World& Component::world() const { return owner_->world(); }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Under an inactive object, or while buildDepth_ is above zero, only the flag changes. The
    // owner is tested first because world() dereferences it.
    if (!owner_ || !owner_->activeInHierarchy() || world().buildDepth_ > 0) return;
    if (on) world().Activate(this);
    else world().Deactivate(this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

RoutineId Component::StartCoroutine(Routine routine) { return world().StartRoutine(this, std::move(routine)); }
void Component::StopCoroutine(RoutineId id) { world().StopRoutine(id); }
void Component::StopAllCoroutines() { world().StopRoutinesOf(this); }
void Component::Invoke(std::function<void()> fn, float delay) { world().Invoke(this, std::move(fn), delay); }
void Component::CancelInvoke() { world().CancelInvokes(this); }

}  // namespace cb
