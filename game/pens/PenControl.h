#pragma once
// The pen of the play scene: knows which drawing phase is current and hands it every frame,
// switches from tracing to painting on the first colour pick, shows the pen the player chose,
// and tints the brush and the pen's body with the picked colour.
//
// Idle (no phase) -> tracing (Initialize with an outline drawer, InitializeAgain) -> painting
// (SwitchToPainting). Painting goes back to tracing only through InitializeAgain.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/paint/PaintSphere.h"
#include "engine/render/SpriteRenderer.h"
#include "game/pens/DrawingBase.h"
#include "game/pens/PenBodyColor.h"

namespace cb {

class PenAnimation;
class CalculatorHit;
class PaintColors;

class PenControl : public Component {
public:
    Ref<PenAnimation> Animations;
    Ref<CalculatorHit> SmoothPaint;
    Ref<DrawingBase> OutlineDrawer;
    Ref<DrawingBase> AreaPainter;
    Ref<cb::PaintSphere> PaintSphere;  // the brush the colouring paints with
    Ref<SpriteRenderer> PenBodyColor;  // kept for the scenes; nothing reads it
    Ref<PaintColors> ColorPainter;
    Ref<GameObject> LineSfx;
    Ref<GameObject> ColorSfx;
    std::vector<cb::PenBodyColor> penBodyColors;  // body parts that take the paint colour
    std::vector<Ref<GameObject>> Pens;            // one sprite object per pen, in the pen panel's order
    std::vector<Vec2> nibs;                       // each pen sprite's tip (PenNib), by index
    Ref<DrawingBase> CurrentDrawing;

    void OnEnable() override;
    void Update() override;

    void Initialize();
    void InitializeAgain();
    void SwitchToPainting();
    void SetColor(Color c);
    // Paint blends colour into the area's texture and leaves its alpha alone.
    void ChangeBlendMode();

    // The shown pen's nib in world units, and on screen through the pen camera; false with no
    // pen shown.
    bool NibWorld(Vec3& out) const;
    // The scene dump carries where the ink goes ("inkAt") and where the nib shows ("nib"), in
    // screen pixels, and the paint texel of the current area under the nib ("nibPaint").
    void DumpInto(nlohmann::json& out) const override;
};

}  // namespace cb
