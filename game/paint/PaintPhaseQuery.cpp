#include "game/paint/PaintPhaseQuery.h"
#include "game/flow/PlayContext.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/LevelManager.h"
#include "game/input/SwipePad.h"
#include "game/paint/ColorPercentage.h"
#include "game/paint/NearTriangles.h"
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
    PenControl* pen = play::Pen();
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
    LevelManager* lm = play::Level();
    UIManager* ui = play::Screen();
    PaintColors* painter = play::Painter();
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
    PaintColors* painter = play::Painter();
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

namespace {
PaintArea* CurrentArea() {
    PaintColors* painter = play::Painter();
    if (!painter || painter->index < 0 || painter->index >= int(painter->PaintAreas.size())) return nullptr;
    return painter->PaintAreas[size_t(painter->index)].get();
}
constexpr float kMaxStep = 0.08f;      // world units a frame the bot moves the pen by
constexpr float kFlickPixels = 80.0f;  // the fastest swipe, screen pixels a frame
}  // namespace

RubSteering::RubSteering(float spacing) {
    PaintArea* area = CurrentArea();
    std::shared_ptr<Mesh> mesh = area ? area->mesh() : nullptr;
    if (!mesh || !(spacing > 0)) return;
    area_ = area->gameObject();
    cell_ = spacing * 0.5f;
    Vec3 scale = area_->lossyScale();
    cx_ = cell_ / (std::fabs(scale.x) > 1e-6f ? std::fabs(scale.x) : 1.0f);
    cy_ = cell_ / (std::fabs(scale.y) > 1e-6f ? std::fabs(scale.y) : 1.0f);
    lo_ = mesh->bounds.min();
    Vec3 hi = mesh->bounds.max();
    cols_ = int((hi.x - lo_.x) / cx_) + 1;
    rows_ = int((hi.y - lo_.y) / cy_) + 1;
    if (cols_ > 1000 || rows_ > 1000) {  // a spacing far too fine for the area
        cols_ = rows_ = 0;
        return;
    }
    cells_.resize(size_t(cols_) * size_t(rows_));
    // Only triangles within half a cell's diagonal of a cell's centre can hold it or give a point
    // close enough to it.
    NearTriangles near;
    const bool binned = near.Build(*mesh, lo_, cx_, cy_, cols_, rows_, 0.5f * std::sqrt(cx_ * cx_ + cy_ * cy_));
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < cols_; ++c) {
            const int at = r * cols_ + c;
            Cell& cell = cells_[size_t(at)];
            Vec3 local{lo_.x + cx_ * (float(c) + 0.5f), lo_.y + cy_ * (float(r) + 0.5f), 0};
            bool inside = binned ? near.Inside(*mesh, at, local) : PaintColors::IsPointInsideMeshLocal(*mesh, local);
            if (!inside) {
                // A neck narrower than a cell still joins its two sides.
                std::optional<Vec3> q =
                    binned ? near.Closest(*mesh, at, local) : PaintColors::ClosestPointInsideMeshLocal(*mesh, local);
                if (!q || std::fabs(q->x - local.x) > cx_ * 0.5f || std::fabs(q->y - local.y) > cy_ * 0.5f) continue;
                local = *q;
            }
            cell.usable = true;
            cell.world = area_->TransformPoint(local);
            // Every other cell of every other row is a point of the sweep.
            cell.target = inside && r % 2 == 0 && c % 2 == 0;
            if (cell.target) targets_.push_back(r * cols_ + c);
        }
}

size_t RubSteering::remaining() const {
    size_t n = 0;
    for (int t : targets_) n += cells_[size_t(t)].visited ? 0 : 1;
    return n;
}

int RubSteering::CellAt(Vec3 world) const {
    if (!area_ || cells_.empty()) return -1;
    Vec3 local = area_->InverseTransformPoint(world);
    int c0 = int(std::floor((local.x - lo_.x) / cx_)), r0 = int(std::floor((local.y - lo_.y) / cy_));
    // The nearest usable cell in a small neighbourhood first, then anywhere.
    int best = -1;
    float bestD = 1e9f;
    for (int radius = 1; radius <= 64 && best < 0; radius *= 4)
        for (int r = std::max(0, r0 - radius); r <= std::min(rows_ - 1, r0 + radius); ++r)
            for (int c = std::max(0, c0 - radius); c <= std::min(cols_ - 1, c0 + radius); ++c) {
                const Cell& cell = cells_[size_t(r) * size_t(cols_) + size_t(c)];
                if (!cell.usable) continue;
                float d = Distance(cell.world, world);
                if (d < bestD) bestD = d, best = r * cols_ + c;
            }
    return best;
}

void RubSteering::MarkVisited(Vec3 pen) {
    int at = CellAt(pen);
    if (at < 0) return;
    int r0 = at / cols_, c0 = at % cols_;
    // What the brush passes over: a little more than one cell around the pen.
    for (int r = std::max(0, r0 - 2); r <= std::min(rows_ - 1, r0 + 2); ++r)
        for (int c = std::max(0, c0 - 2); c <= std::min(cols_ - 1, c0 + 2); ++c) {
            Cell& cell = cells_[size_t(r) * size_t(cols_) + size_t(c)];
            if (cell.target && Distance(cell.world, pen) < cell_ * 1.3f) cell.visited = true;
        }
}

bool RubSteering::Plan(Vec3 pen) {
    path_.clear();
    along_ = 0;
    flickTo_ = -1;
    if (remaining() == 0)
        for (int t : targets_) cells_[size_t(t)].visited = false;  // all passed over: again
    int from = CellAt(pen);
    if (from < 0) return false;
    // Breadth first over the usable cells, eight neighbours; the first target met is the nearest.
    std::vector<int> prev(cells_.size(), -2);
    std::vector<int> queue{from};
    prev[size_t(from)] = -1;
    int found = -1;
    for (size_t q = 0; q < queue.size() && found < 0; ++q) {
        int at = queue[q];
        const Cell& cell = cells_[size_t(at)];
        if (cell.target && !cell.visited) {
            found = at;
            break;
        }
        int r = at / cols_, c = at % cols_;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                int nr = r + dr, nc = c + dc;
                if ((!dr && !dc) || nr < 0 || nc < 0 || nr >= rows_ || nc >= cols_) continue;
                int n = nr * cols_ + nc;
                if (prev[size_t(n)] != -2 || !cells_[size_t(n)].usable) continue;
                // A diagonal step squeezes between its two sides only where one of them is open.
                if (dr && dc && !cells_[size_t(r * cols_ + nc)].usable && !cells_[size_t(nr * cols_ + c)].usable)
                    continue;
                prev[size_t(n)] = at;
                queue.push_back(n);
            }
    }
    if (found >= 0) {
        for (int at = found; at >= 0; at = prev[size_t(at)]) path_.push_back(at);
        std::reverse(path_.begin(), path_.end());
        return true;
    }
    // Nothing left on the pen's side: the nearest part across a gap, swiped at.
    float bestD = 1e9f;
    for (int t : targets_) {
        const Cell& cell = cells_[size_t(t)];
        if (cell.visited) continue;
        float d = Distance(cell.world, pen);
        if (d < bestD) bestD = d, flickTo_ = t;
    }
    flickFrames_ = 0;
    return flickTo_ >= 0;
}

Vec3 RubSteering::Step(Vec3 pen, int depth) {
    if (depth > 3) return {};
    if (depth == 0) MarkVisited(pen);
    if (flickTo_ >= 0) {
        Cell& goal = cells_[size_t(flickTo_)];
        if (goal.visited || Distance(pen, goal.world) < cell_) {
            goal.visited = true;
            Plan(pen);
        } else if (++flickFrames_ > 40) {
            goal.visited = true;  // out of reach even so: give it up
            Plan(pen);
        } else {
            // A swipe a hand can make: fast (the pen's smoothed movement must carry it past the
            // middle of the gap), but at most kFlickPixels a frame.
            Vec3 d = goal.world - pen;
            float len = d.Length();
            float perUnit = PaintPhaseQuery::ScreenDelta({1, 0, 0}).Length();
            float speed = std::min(len * 0.8f + 0.05f, perUnit > 0 ? kFlickPixels / perUnit : kMaxStep);
            return len > 0 ? d * (speed / len) : Vec3{};
        }
    }
    if (along_ >= path_.size()) {
        if (!Plan(pen)) return {};
        if (flickTo_ >= 0) return Step(pen, depth + 1);
    }
    // Skip the waypoints the pen has already come close to.
    while (along_ < path_.size() && Distance(pen, cells_[size_t(path_[along_])].world) < cell_ * 0.6f) {
        ++along_;
        best_ = 1e9f;
        stalled_ = 0;
    }
    if (along_ >= path_.size()) return Step(pen, depth + 1);
    Vec3 to = cells_[size_t(path_[along_])].world;
    float dist = Distance(pen, to);
    if (dist < best_ - 0.002f) best_ = dist, stalled_ = 0;
    else if (++stalled_ > 20) {
        // The pen does not get there (the border holds it): mark the goal done, plan again.
        cells_[size_t(path_.back())].visited = true;
        path_.clear();
        best_ = 1e9f;
        stalled_ = 0;
        return {};
    }
    Vec3 d = to - pen;
    if (d.Length() > kMaxStep) d = d * (kMaxStep / d.Length());
    return d;
}

Vec3 RubSteering::Toward(Vec3 from, Vec3 to, float ahead) {
    int a = CellAt(from), b = CellAt(to);
    if (a < 0 || b < 0 || a == b) return to;
    // Breadth first from the goal; then walk down from `from` until `ahead` is used up.
    std::vector<int> dist(cells_.size(), -1);
    std::vector<int> queue{b};
    dist[size_t(b)] = 0;
    for (size_t q = 0; q < queue.size() && dist[size_t(a)] < 0; ++q) {
        int at = queue[q], r = at / cols_, c = at % cols_;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                int nr = r + dr, nc = c + dc;
                if ((!dr && !dc) || nr < 0 || nc < 0 || nr >= rows_ || nc >= cols_) continue;
                int n = nr * cols_ + nc;
                if (dist[size_t(n)] >= 0 || !cells_[size_t(n)].usable) continue;
                dist[size_t(n)] = dist[size_t(at)] + 1;
                queue.push_back(n);
            }
    }
    if (dist[size_t(a)] < 0) return to;  // another island: straight at it
    int at = a;
    float walked = 0;
    while (at != b && walked < ahead) {
        int r = at / cols_, c = at % cols_, best = at;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                int nr = r + dr, nc = c + dc;
                if (nr < 0 || nc < 0 || nr >= rows_ || nc >= cols_) continue;
                int n = nr * cols_ + nc;
                if (dist[size_t(n)] >= 0 && dist[size_t(n)] < dist[size_t(best)]) best = n;
            }
        if (best == at) break;
        walked += Distance(cells_[size_t(at)].world, cells_[size_t(best)].world);
        at = best;
    }
    return cells_[size_t(at)].world;
}

Vec2 RubSteering::Next(Vec2 finger) {
    if (targets_.empty()) return finger;
    // The pen moves by the pad's output a frame late (the pen updates before the pad): it is
    // still to go by the output the pad holds now. Steer from where that takes it, and move the
    // finger by what undoes the pad's smoothing, so the pen goes where it is steered instead of
    // swinging about it, as a hand soon learns to.
    Vec3 out{SwipePad::Output.x, SwipePad::Output.y, 0};
    Vec3 m = Step(PaintPhaseQuery::PenPosition() + out, 0);
    // A swipe across a gap is a steady fast stroke; otherwise no hand jerks about: the finger
    // moves at most three pen steps a frame.
    Vec3 d = flickTo_ >= 0 ? m : out + (m - out) * (1.0f / SwipePad::kSmoothing);
    float len = d.Length();
    if (flickTo_ < 0 && len > 3 * kMaxStep) d = d * (3 * kMaxStep / len);
    return finger + PaintPhaseQuery::ScreenDelta(d);
}

}  // namespace cb
