#include "game/paint/PaintPhaseQuery.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/LevelManager.h"
#include "game/paint/ColorPercentage.h"
#include "game/paint/PaintColors.h"
#include "game/pens/PenControl.h"
#include "game/ui/UIManager.h"

namespace cb {

const char* ToString(PlayPhase phase) {
    switch (phase) {
        case PlayPhase::None: return "none";
        case PlayPhase::Outline: return "outline";
        case PlayPhase::PaletteOpening: return "palette-opening";
        case PlayPhase::Palette: return "palette";
        case PlayPhase::Painting: return "painting";
        case PlayPhase::Completed: return "completed";
    }
    return "none";
}

UiTarget PaintPhaseQuery::Target(Button* button) {
    UiTarget t;
    if (!button) return t;
    t.button = button;
    t.path = button->gameObject()->Path();
    t.interactable = button->IsInteractable() && button->gameObject()->activeInHierarchy();
    if (auto* rt = button->gameObject()->GetComponent<RectTransform>()) {
        Rect r = rt->ScreenRect();
        t.screenCenter = {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    }
    if (Image* img = UIManager::ImageOf(button)) t.color = img->color;
    return t;
}

Vec3 PaintPhaseQuery::PenPosition() {
    LevelManager* lm = LevelManager::Instance;
    PenControl* pen = lm ? lm->PenController.get() : nullptr;
    return pen ? pen->gameObject()->position() : Vec3{};
}

Vec2 PaintPhaseQuery::ScreenDelta(Vec3 worldDelta) {
    Camera* cam = Camera::main();
    if (!cam) return {0, 0};
    Vec3 a = cam->WorldToScreenPoint({0, 0, 0}), b = cam->WorldToScreenPoint(worldDelta);
    return {b.x - a.x, b.y - a.y};
}

PaintPhaseState PaintPhaseQuery::Read() {
    PaintPhaseState s;
    LevelManager* lm = LevelManager::Instance;
    UIManager* ui = UIManager::Instance;
    PaintColors* painter = lm ? lm->paintColors.get() : nullptr;
    if (!lm || !lm->currentCharacter || !painter) return s;

    s.areaIndex = painter->index;
    s.areaCount = int(painter->PaintAreas.size());
    // The palette serves the selected area: the first one before any area is open.
    s.paletteArea = (painter->index >= 0 && painter->index < s.areaCount) ? painter->index : 0;
    if (ui) {
        s.paletteShowing = ui->ColorsPallet && ui->ColorsPallet->activeInHierarchy();
        s.doneShowing = ui->CompleteBtn && ui->CompleteBtn->gameObject()->activeInHierarchy();
        s.doneButton = Target(ui->CompleteBtn.get());
        s.undoButton = Target(ui->UndoBtn.get());
        for (auto& b : ui->ColorBtns) s.paletteButtons.push_back(Target(b.get()));
        if (s.paletteArea >= 0 && s.paletteArea < int(painter->correctColors.size())) {
            const Color correct = painter->correctColors[size_t(s.paletteArea)];
            for (size_t i = 0; i < s.paletteButtons.size(); ++i)
                if (s.paletteButtons[i].button && s.paletteButtons[i].color == correct) {
                    s.correctButton = int(i);
                    break;
                }
        }
        s.threshold = lm->maxRatio != 0 ? lm->maxRatio : ui->percent;
    }
    PenControl* pen = lm->PenController.get();
    const bool painting = pen && pen->CurrentDrawing && pen->CurrentDrawing.get() == painter &&
                          painter->gameObject()->activeInHierarchy();
    if (painting && ui && ui->percentageCalculator) {
        // Ratio() reads the counter, which only catches up with changes it already knows of.
        s.coverage = ui->percentageCalculator->Ratio();
    }

    if (ui && ui->lastAreaDone()) s.phase = PlayPhase::Completed;
    else if (s.paletteShowing) s.phase = PlayPhase::Palette;
    else if (ui && ui->paletteOpening()) s.phase = PlayPhase::PaletteOpening;
    else if (painting) s.phase = PlayPhase::Painting;
    else s.phase = PlayPhase::Outline;
    return s;
}

std::vector<Vec3> PaintPhaseQuery::AreaSweep(float spacing) {
    std::vector<Vec3> out;
    LevelManager* lm = LevelManager::Instance;
    PaintColors* painter = lm ? lm->paintColors.get() : nullptr;
    if (!painter || painter->index < 0 || painter->index >= int(painter->PaintAreas.size())) return out;
    PaintArea* area = painter->PaintAreas[size_t(painter->index)].get();
    std::shared_ptr<Mesh> mesh = area ? area->mesh() : nullptr;
    if (!mesh || !(spacing > 0)) return out;
    Vec3 lo = mesh->bounds.min(), hi = mesh->bounds.max();
    GameObject* a = area->gameObject();
    // Local spacing from the area's world scale, so the grid is `spacing` apart on screen.
    Vec3 scale = a->lossyScale();
    float sx = spacing / (std::fabs(scale.x) > 1e-6f ? std::fabs(scale.x) : 1.0f);
    float sy = spacing / (std::fabs(scale.y) > 1e-6f ? std::fabs(scale.y) : 1.0f);
    int rows = int((hi.y - lo.y) / sy) + 1, cols = int((hi.x - lo.x) / sx) + 1;
    if (rows > 2000 || cols > 2000) return out;  // a spacing far too fine for the area
    for (int r = 0; r < rows; ++r) {
        float y = lo.y + sy * (float(r) + 0.5f);
        for (int k = 0; k < cols; ++k) {
            int c = (r % 2 == 0) ? k : cols - 1 - k;
            Vec3 local{lo.x + sx * (float(c) + 0.5f), y, 0};
            if (PaintColors::IsPointInsideMeshLocal(*mesh, local)) out.push_back(a->TransformPoint(local));
        }
    }
    return out;
}

Vec2 RubSteering::Next(Vec2 finger) {
    if (sweep_.empty()) return finger;
    Vec3 at = PaintPhaseQuery::PenPosition();
    float dist = Distance(at, sweep_[next_]);
    if (dist < best_ - 0.005f) best_ = dist, stalled_ = 0;
    else ++stalled_;
    if (dist < 0.06f || stalled_ > 15) {
        next_ = (next_ + 1) % sweep_.size();
        best_ = 1e9f;
        stalled_ = 0;
    }
    Vec3 d = sweep_[next_] - at;
    if (d.Length() > 0.08f) d = d * (0.08f / d.Length());
    return finger + PaintPhaseQuery::ScreenDelta(d);
}

}  // namespace cb
