#pragma once
// A pressable UI element: it clicks when the pointer goes down on it and comes up over it, while
// interactable. Its target graphic (the image on the same object by default) is tinted by state.
#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace cb {

class Button : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    bool interactable = true;
    std::vector<std::function<void()>> onClick;
    Ref<Graphic> targetGraphic;  // unset: the graphic on the same object
    Color normalTint = Color::White();
    Color pressedTint{0.78f, 0.78f, 0.78f, 1};
    Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

    void AddListener(std::function<void()> fn) { onClick.push_back(std::move(fn)); }
    // Interactable, and no CanvasGroup above says otherwise.
    bool IsInteractable() const;
    void Click();  // runs the listeners as a press would

    void Awake() override;
    void LateUpdate() override;  // keeps the tint in step with the state
    void OnDisable() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    void DumpInto(nlohmann::json& out) const override;

private:
    Graphic* Target() const;
    bool pressed_ = false;
};

}  // namespace cb
