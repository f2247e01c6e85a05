#pragma once
// The pen of the play scene: knows which drawing phase is current and hands it every frame,
// switches from tracing to painting on the first colour pick, and shows the pen the player chose.
// The pen's motion, the stroke generator and the brush join this object as they are built;
// their fields here are the places they plug into.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "game/pens/DrawingBase.h"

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
    Ref<PaintColors> ColorPainter;
    Ref<GameObject> LineSfx;
    Ref<GameObject> ColorSfx;
    std::vector<Ref<GameObject>> Pens;  // one sprite object per pen, in the pen panel's order
    Ref<DrawingBase> CurrentDrawing;

    // The brush colour until the brush itself lives here.
    Color paintColor = Color::White();

    void OnEnable() override;
    void Update() override;

    void Initialize();
    void InitializeAgain();
    void SwitchToPainting();
    void SetColor(Color c);
    void ChangeBlendMode() {}
};

}  // namespace cb
