#pragma once
// A UI element that draws: a colour, whether it takes pointer raycasts, and the tint a button
// lays over it (the designer's colour stays as set; the button's tint multiplies it).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace cb {

class DrawList;
class RectTransform;

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    Color tint() const { return tint_; }
    void SetTint(Color c) { tint_ = c; }
    // Colour, tint and the alpha of every CanvasGroup above, multiplied.
    Color DrawColor() const;
    // Whether a screen point (top-left origin) hits this graphic.
    virtual bool Raycast(Vec2 screen) const;
    // Appends what this graphic draws, in screen pixels with a top-left origin, on a frame
    // frameHeight pixels tall.
    virtual void Emit(DrawList& out, float frameHeight) const {}

    void Awake() override;  // gives the object a RectTransform if it has none

private:
    Color tint_ = Color::White();
};

}  // namespace cb
