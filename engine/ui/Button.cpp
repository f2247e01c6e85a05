/*
 * Turns pointer events into clicks and shows the button's state as a tint. Press and release set
 * pressed_, which LateUpdate combines with IsInteractable to choose the colour.
 */
#include "engine/ui/Button.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace cb {

Graphic* Button::Target() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return gameObject()->GetComponent<Graphic>();
}

bool Button::IsInteractable() const {
    if (!interactable) return false;
    // The walk starts at the button's own object; a single enabled group with interactable off
    // blocks it from any level.
    for (const GameObject* g = gameObject(); g; g = g->parent())
        for (auto* cg : g->GetComponents<CanvasGroup>())
            if (cg->enabled() && !cg->interactable) return false;
    return true;
}

void Button::Click() {
    auto listeners = onClick;  // a listener may change the list
    for (auto& fn : listeners)
        if (fn) fn();
}

void Button::Awake() {
    if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();
}

void Button::LateUpdate() {
    if (Graphic* g = Target()) g->SetTint(!IsInteractable() ? disabledTint : (pressed_ ? pressedTint : normalTint));
}

void Button::OnDisable() {
    // Cleared so the button does not come back still pressed.
    pressed_ = false;
    if (Graphic* g = Target()) g->SetTint(Color::White());
}

void Button::OnPointerDown(PointerEventData&) {
    if (isActiveAndEnabled() && IsInteractable()) pressed_ = true;
}

void Button::OnPointerUp(PointerEventData&) { pressed_ = false; }

void Button::OnPointerClick(PointerEventData&) {
    // The state is tested here, not in Click, so calling Click from code runs the listeners
    // regardless.
    if (isActiveAndEnabled() && IsInteractable()) Click();
}

void Button::DumpInto(nlohmann::json& out) const {
    out["interactable"] = interactable;
    out["buttonEnabled"] = enabled();
}

}  // namespace cb
