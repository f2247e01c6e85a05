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
    // The main camera's size at which the pen shows at its own scale. The pen keeps its size on
    // the screen however far the cameras zoom: its object is scaled by the camera's size over
    // this one. The nib stays on the pen's position, where ink and paint are laid.
    float viewSize = 3;
    // Degrees the pen turns over (anticlockwise about its nib) as the nib nears the right edge of
    // the screen: drawn with its body up and to the right of the nib, it turns its body up and
    // over to the left there, so the whole pen stays on the screen.
    float maxLean = 80;

    // The lean at a point `x` pixels across a screen `width` pixels wide: none on the left half,
    // rising smoothly to `maxLean` close to the right edge.
    static float LeanAt(float x, float width, float maxLean);

    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;

    void Initialize();
    void InitializeAgain();
    void SwitchToPainting();
    void SetColor(Color c);
    // Paint blends colour into the area's texture and leaves its alpha alone.
    void ChangeBlendMode();

    // The shown pen's nib in world units, and on screen through the pen camera; false with no
    // pen shown.
    bool NibWorld(Vec3& out) const;
    // The shown pen sprite's box on the screen through the pen camera (pixels, top-left origin:
    // x, y, width, height); false with no pen shown.
    bool ScreenBox(Rect& out) const;
    // The scene dump carries where the ink goes ("inkAt", through the main camera) and where the
    // nib shows ("nib", through the pen camera), in screen pixels, the shown pen's box on the
    // screen ("penRect") and the paint texel of the current area under the nib ("nibPaint").
    void DumpInto(nlohmann::json& out) const override;
};

}  // namespace cb
