/*
 * Walks the player through a picture's areas with `index` as the shared cursor, moved forward by
 * closing an area and back by undo. Opening an area switches on its paint, object and collider,
 * hands its mesh to the level and sends the pen there; DoUpdate then turns finger movement into
 * pen positions held inside that mesh. Two lookups matter throughout: AreaAt is strict, while
 * SelectedArea falls back to the first area, so code that must stop past the end checks `index`
 * first. Picks are kept per area beside the full list, and accuracy is worked out from the former.
 */
#include "game/paint/PaintColors.h"
#include "game/flow/PlayContext.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/paint/PaintFill.h"
#include "engine/paint/PaintableTexture.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/Character.h"
#include "game/flow/LevelManager.h"
#include "game/flow/ObjectGroupingManager.h"
#include "game/input/SwipePad.h"
#include "game/paint/AreaFraming.h"
#include "game/paint/CalculatorHit.h"
#include "game/paint/ColorPercentage.h"
#include "game/pens/PenAnimation.h"
#include "game/pens/PenControl.h"
#include "game/ui/UIManager.h"

namespace cb {

namespace {

using play::Pen;
using play::Picture;

}  // namespace

// ---------------------------------------------------------------- areas

PaintArea* PaintColors::AreaAt(int i) const {
    // Strict lookup: -1 and one past the end both give null, as does an empty reference in the
    // list.
    return (i >= 0 && i < int(PaintAreas.size())) ? PaintAreas[size_t(i)].get() : nullptr;
}

PaintArea* PaintColors::SelectedArea() {
    PaintArea* area = AreaAt(index);
    if (area) {
        if (LevelManager* lm = play::Level(); lm && gameObject()->activeInHierarchy()) lm->maxRatio = area->maxRatio;
        return area;
    }
    // With `index` still at -1 this yields the first area, so a fill made before any area is open
    // lands there. The threshold is not handed to the level manager on this path.
    return PaintAreas.empty() ? nullptr : PaintAreas[0].get();
}

bool PaintColors::IsGalleryPicture() const {
    Character* picture = Picture();
    return picture && picture->GalleryCharacter;
}

bool PaintColors::IsZoomableGalleryPicture() const {
    Character* picture = Picture();
    return picture && picture->canScaleInGallery;
}

// Controller is a cached copy of Pen(); code that finds it empty asks Pen() again, so a refresh
// that comes too early does no harm.
void PaintColors::RefreshController() { Controller = Pen(); }

void PaintColors::OnEnable() {
    for (auto& a : PaintAreas)
        if (a) a->SetValues();
    // The area the palette is about to offer, clear of the caption, the palette and the done
    // button at any screen size (the sizes and positions the template carries fit no particular
    // screen and its controls). Later areas are framed as they become current (DoUpdate).
    framedIndex_ = std::max(index, 0);
    // framedIndex_ is set to the same area beforehand, so when `index` goes from -1 to 0 DoUpdate
    // sees no change and does not frame the first area a second time.
    AreaFraming::FrameArea(*this, framedIndex_, 0.75f);
}

// Brings the areas to a closed state before LoadArea opens one, so that two areas do not take
// paint at once. A gallery picture keeps its hints as they are.
void PaintColors::Initilize() {
    const bool gallery = IsGalleryPicture();
    for (auto& a : PaintAreas) {
        if (!a) continue;
        a->SetActiveCollider(false);
        if (!gallery) a->SetActiveIndicator(false);
        if (a->paintable) a->paintable->SetEnabled(false);
    }
    RefreshController();
    LoadArea();
}

namespace {
void RunCompletionListeners(PaintArea& area) {
    // A copy: a listener may change what the area holds.
    const std::vector<std::function<void()>> listeners = area.onComplete;
    for (const auto& fn : listeners)
        if (fn) fn();
}
}  // namespace

// The selected area is done with: no more paint, its completion listeners, and on to the next.
void PaintColors::CloseSelectedArea() {
    if (PaintArea* area = SelectedArea()) {
        if (area->paintable) area->paintable->SetEnabled(false);
        RunCompletionListeners(*area);
        area->SetActiveCollider(false);
    }
    // Advances even when no area was found. From -1 it becomes 0, which opens the first area; from
    // the last area it becomes PaintAreas.size(), which LoadArea and ResetPen take as nothing left
    // to open.
    ++index;
}

void PaintColors::FinishLastArea() {
    // AreaAt rather than SelectedArea: with `index` out of range the fallback would finish the
    // first area instead of doing nothing.
    PaintArea* area = AreaAt(index);
    if (!area) return;
    if (area->paintable) area->paintable->SetEnabled(false);
    RunCompletionListeners(*area);
    area->SetActiveCollider(false);
}

void PaintColors::LoadArea() {
    // Outside the gallery, loading means closing the current area and stepping on; a gallery
    // picture opens the area `index` already points at, and no completion listeners run.
    if (!IsGalleryPicture()) {
        CloseSelectedArea();
    }
    // Must come before SelectedArea, whose fallback would otherwise reopen the first area once the
    // last one is closed.
    if (index >= int(PaintAreas.size())) return;
    PaintArea* area = SelectedArea();
    if (!area) return;
    if (area->paintable) area->paintable->SetEnabled(true);
    area->gameObject()->SetActive(true);
    area->SetActiveCollider(true);
    if (LevelManager* lm = play::Level()) lm->currentMesh = area->mesh();
    if (PenControl* pc = Controller ? Controller.get() : Pen(); pc && pc->Animations) {
        pc->Animations->RevealPen(true, false);
        // An area without a middle point gets the pen at its own object's position.
        pc->Animations->MovePen(area->MidPoint ? area->MidPoint->position() : area->gameObject()->position(), false);
    }
}

// Advances `index` but leaves the next area's paint switch and collider alone, showing just its
// hint. ResetPen can open that area afterwards; LoadArea would close it and step past it outside
// the gallery.
void PaintColors::DisableCompletedItems() {
    CloseSelectedArea();
    PaintArea* next = SelectedArea();
    if (!next) return;
    next->SetActiveIndicator(true);
}

// Opens the current area as LoadArea does, but without closing anything or moving `index`, so
// calling it again does not skip an area or run completion listeners.
void PaintColors::ResetPen() {
    if (index >= int(PaintAreas.size())) return;
    PaintArea* area = SelectedArea();
    if (!area) return;
    if (area->paintable) area->paintable->SetEnabled(true);
    area->gameObject()->SetActive(true);
    area->SetActiveCollider(true);
    if (LevelManager* lm = play::Level()) lm->currentMesh = area->mesh();
    PenControl* pc = Controller ? Controller.get() : Pen();
    if (pc && pc->Animations) {
        pc->Animations->RevealPen(true, false);
        pc->Animations->MovePen(area->MidPoint ? area->MidPoint->position() : area->gameObject()->position(), false);
    }
}

// ---------------------------------------------------------------- each frame

void PaintColors::DoUpdate() {
    // The next area after a done, the one before after an undo: the cameras follow.
    if (index >= 0 && index < int(PaintAreas.size()) && index != framedIndex_) {
        // Remembered so that framing is requested once per change, not each frame. An `index` of
        // -1 leaves both the cameras and this value alone, so undoing the first area and opening
        // it again (0, -1, 0) does not reframe it.
        framedIndex_ = index;
        AreaFraming::FrameArea(*this, index);
    }
    PaintArea* area = SelectedArea();
    PenControl* pc = Controller ? Controller.get() : Pen();
    CalculatorHit* stroke = pc ? pc->SmoothPaint.get() : nullptr;
    PenAnimation* anim = pc ? pc->Animations.get() : nullptr;

    // While the pen is being animated, finger movement is ignored and no stroke is continued, so
    // the two do not both set the pen's position.
    if (anim && anim->isMoving) {
        if (AudioObj) AudioObj->SetActive(false);
        if (stroke) stroke->ResetHitPoint();
        return;
    }
    if (!SwipePad::Pressed) {
        if (AudioObj) AudioObj->SetActive(false);
        // The stroke generator is still called with the finger up; just the pen's movement and the
        // sound stop.
        if (stroke) stroke->KeepPainting();
        return;
    }
    if (pen && area) {
        // Output is added to the pen's present position, so the pen moves by the finger's movement
        // and does not jump to where the finger touches. Depth is unchanged.
        Vec3 target = pen->position() + Vec3{SwipePad::Output.x, SwipePad::Output.y, 0};
        std::shared_ptr<Mesh> m = area->mesh();
        if (!area->makeFreeSquare) {
            if (m) {
                // A target outside the mesh is replaced by the nearest point on it, so the pen
                // slides along the border instead of stopping there. The inside test runs first,
                // which spares the nearest-point search for targets already inside.
                Vec3 q = IsPointInsideMesh(*m, target) ? target : FindClosestPointInsideMesh(target);
                pen->SetPosition(q);
            }
            if (SwipePad::Pressing && AudioObj) AudioObj->SetActive(true);
        } else {
            GameObject* a = area->gameObject();
            // Clamping is done in the area's local space so the box follows the area's rotation
            // and scale. With centre 0 and extent 2, a local x of 2.5 becomes 2. Gaps in the mesh
            // within its bounds remain reachable.
            Vec3 local = a->InverseTransformPoint(target);
            if (m) {
                Vec3 c = m->bounds.center, e = m->bounds.extents;
                local.x = Clamp(local.x, c.x - e.x, c.x + e.x);
                local.y = Clamp(local.y, c.y - e.y, c.y + e.y);
            }
            pen->SetPosition(a->TransformPoint(local));
            if (AudioObj) AudioObj->SetActive(true);
        }
    }
    if (stroke) stroke->KeepPainting();
}

// ---------------------------------------------------------------- geometry

bool PaintColors::IsPointInTriangle(Vec3 p, Vec3 v0, Vec3 v1, Vec3 v2) {
    // Solves for the weights u of v1 and v of v2. For corners (0,0), (4,0), (0,4), the point (1,1)
    // gives u = v = 0.25 and is inside; (2,2) gives a sum of 1 and is not, as the edge opposite v0
    // is excluded. Distance from the triangle's plane is ignored. A triangle whose divisor is
    // exactly zero yields infinities or NaN, which fail the final test.
    Vec3 e1 = v1 - v0, e2 = v2 - v0, w = p - v0;
    float d00 = Dot(e1, e1), d01 = Dot(e1, e2), d11 = Dot(e2, e2), d20 = Dot(w, e1), d21 = Dot(w, e2);
    float k = 1.0f / (d00 * d11 - d01 * d01);
    float u = (d11 * d20 - d01 * d21) * k;
    float v = (d00 * d21 - d01 * d20) * k;
    return u >= 0 && v >= 0 && u + v < 1;
}

// Tests the corners, then the edges, then falls through to the face. vc, vb and va are unscaled
// weights of c, b and a; one at or below zero puts the point on or beyond the opposite edge. For
// corners (0,0), (4,0), (0,4) and point (2,-1), d1 = 8, d3 = -8 and vc = -64, so the result is
// halfway along ab, at (2,0).
Vec3 PaintColors::ClosestPointOnTriangle(Vec3 point, Vec3 a, Vec3 b, Vec3 c) {
    Vec3 ab = b - a, ac = c - a, ap = point - a;
    float d1 = Dot(ab, ap), d2 = Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    Vec3 bp = point - b;
    float d3 = Dot(ab, bp), d4 = Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    Vec3 cp = point - c;
    float d5 = Dot(ab, cp), d6 = Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // The projection falls inside the face: dividing by the sum makes the weights add up to 1.
    float k = 1.0f / (va + vb + vc);
    return a + ab * (vb * k) + ac * (vc * k);
}

namespace {
// A triangle whose indices point outside the vertices is bad content: it is skipped.
inline bool TriangleAt(const Mesh& mesh, size_t t, Vec3& v0, Vec3& v1, Vec3& v2) {
    const size_t n = mesh.vertices.size();
    // The caller must keep t + 2 within the index list; here the vertex numbers alone are checked.
    // On false the three outputs are left untouched.
    int i0 = mesh.triangles[t], i1 = mesh.triangles[t + 1], i2 = mesh.triangles[t + 2];
    if (i0 < 0 || i1 < 0 || i2 < 0 || size_t(i0) >= n || size_t(i1) >= n || size_t(i2) >= n) return false;
    v0 = mesh.vertices[size_t(i0)];
    v1 = mesh.vertices[size_t(i1)];
    v2 = mesh.vertices[size_t(i2)];
    return true;
}
}  // namespace

bool PaintColors::IsPointInsideMeshLocal(const Mesh& mesh, Vec3 local) {
    Vec3 v0, v1, v2;
    // Written as t + 2 < size because size() - 2 would wrap around on an empty list. Leftover
    // indices are ignored: seven make two triangles.
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3)
        if (TriangleAt(mesh, t, v0, v1, v2) && IsPointInTriangle(local, v0, v1, v2)) return true;
    return false;
}

Vec3 PaintColors::ClosestPointInsideMeshLocal(const Mesh& mesh, Vec3 local) {
    // Starting from the input means a mesh without a usable triangle returns the point unchanged.
    // On equal distances the earlier triangle wins.
    Vec3 best = local;
    float bestDistance = std::numeric_limits<float>::max();
    Vec3 v0, v1, v2;
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        if (!TriangleAt(mesh, t, v0, v1, v2)) continue;
        Vec3 c = ClosestPointOnTriangle(local, v0, v1, v2);
        float d = Distance(local, c);
        if (d < bestDistance) {
            best = c;
            bestDistance = d;
        }
    }
    return best;
}

bool PaintColors::IsPointInsideMesh(const Mesh& mesh, Vec3 point) {
    PaintArea* area = SelectedArea();
    Vec3 local = area ? area->gameObject()->InverseTransformPoint(point) : point;
    return IsPointInsideMeshLocal(mesh, local);
}

Vec3 PaintColors::FindClosestPointInsideMesh(Vec3 targetPosition) {
    PaintArea* area = SelectedArea();
    std::shared_ptr<Mesh> m = area ? area->mesh() : nullptr;
    if (!m) return targetPosition;
    GameObject* a = area->gameObject();
    Mat4 l2w = a->LocalToWorld();
    // The search runs in local space, so "closest" is measured in the area's own units before the
    // result is taken back to world space.
    Vec3 best = ClosestPointInsideMeshLocal(*m, l2w.Inverse().MultiplyPoint(targetPosition));
    return l2w.MultiplyPoint(best);
}

// ---------------------------------------------------------------- fills and picks

void PaintColors::ApplyFill(PaintArea* area, Color color) {
    if (!area || !area->paintFill) return;
    area->paintFill->color = color;
    // The fill tool leaves a switched-off area alone; a fill asked for by the game must still
    // land (undo erases an area before it switches it back on), so the switch is on for it.
    PaintableMesh* sw = area->paintable.get();
    bool wasOff = sw && !sw->isOn();
    if (wasOff) sw->SetEnabled(true);
    if (sw && !sw->isOn() && !area->gameObject()->activeInHierarchy()) {
        // An inactive area cannot take a fill through its switch; paint its texture directly.
        if (PaintableTexture* tex = area->paintableMeshTexture.get()) {
            DabInk ink;
            ink.color = PackColor(color);
            tex->FillAll(ink, 1);
        }
    } else {
        area->paintFill->Apply();
    }
    // Restores the switch, so filling a closed area does not leave it open to the player's
    // strokes.
    if (wasOff) sw->SetEnabled(false);
}

void PaintColors::FillColor() {
    UIManager* ui = play::Screen();
    Color c = ui ? ui->selectedColor : Color::White();
    ApplyFill(SelectedArea(), c);
}

// White is the erased state: the undo steps call this to wipe an area.
void PaintColors::FillColor1() { ApplyFill(SelectedArea(), Color::White()); }

// x picks the tint from correctColors, while the area comes from `index`; a caller going through
// several areas has to move both.
void PaintColors::AutoFill(int x) {
    PaintArea* area = SelectedArea();
    if (!area) return;
    if (IsZoomableGalleryPicture() && x >= 0 && x < int(correctColors.size()))
        if (auto* mr = area->gameObject()->GetComponent<MeshRenderer>()) mr->color = correctColors[size_t(x)];
    if (!area->gameObject()->activeSelf()) area->gameObject()->SetActive(true);
    // Finished in an earlier visit: what finishing it revealed shows again (the spots of its colour).
    RunCompletionListeners(*area);
}

void PaintColors::SetSelectedColor(Color color) {
    selectedColors.push_back(color);
    if (lastPicks_.size() < PaintAreas.size()) lastPicks_.resize(PaintAreas.size());
    // A new pick for the same area replaces the old one here, while selectedColors keeps both.
    // With `index` at -1 the pick goes into selectedColors alone.
    if (index >= 0 && index < int(lastPicks_.size())) lastPicks_[size_t(index)] = color;
}

// An area without a pick does not count as wrong. The caller must keep i below
// correctColors.size(); both loops that use this do.
bool PaintColors::PickedWrong(size_t i) const {
    return i < lastPicks_.size() && lastPicks_[i] && correctColors[i] != *lastPicks_[i];
}

// Adds to wrongColors without clearing it, so a second run counts the same areas again.
void PaintColors::checkColors() {
    for (size_t i = 0; i < correctColors.size(); ++i) {
        if (PickedWrong(i)) {
            Log::Info("Causing error at index: " + std::to_string(i));
            ++wrongColors;
        }
    }
}

int PaintColors::AccuracyOf(int wrong) const {
    if (wrong == 0) return 100;
    int n = int(correctColors.size());
    if (n == 0) return 100;
    // The share per area is a whole number: with three areas one mistake gives 100 - 33 = 67, and
    // three give 1, not 0.
    return 100 - wrong * (100 / n);
}

int PaintColors::GetAccuracy() const { return AccuracyOf(wrongColors); }

// Gives the forecast just while checkColors() has yet to run; afterwards the wrong picks would be
// counted twice.
int PaintColors::AccuracyOnceChecked() const {
    int wrong = wrongColors;
    for (size_t i = 0; i < correctColors.size(); ++i) wrong += PickedWrong(i);
    return AccuracyOf(wrong);
}

// ---------------------------------------------------------------- undo

void PaintColors::OpenPaletteAgain() {
    if (UIManager* ui = play::Screen()) ui->OpenColorsPalletBackCall(false, 0, 0);
}

void PaintColors::GroupingBack(PaintArea* area) {
    if (!area) return;
    // An area with no listeners of either kind leaves the grouping manager's position alone.
    bool hasListeners = !area->OnObjEnable.empty() || !area->onComplete.empty();
    if (hasListeners && ObjectGroupingManager::Instance) ObjectGroupingManager::Instance->NextBack();
}

void PaintColors::LeavePainting() {
    UIManager* ui = play::Screen();
    if (ui && ui->ColorsPallet) ui->ColorsPallet->SetActive(false);
    PenControl* pc = Pen();
    if (PenAnimation* anim = pc ? pc->Animations.get() : nullptr) anim->RevealPen1(true, false);
    if (pc) {
        pc->SetColor(Color::Black());
        pc->InitializeAgain();
    }
    if (ui) ui->oneTime = false;
    // Last: it deactivates this object.
    if (Character* picture = Picture()) picture->StopPainting();
    else gameObject()->SetActive(false);
}

// Depends on its arguments alone. With five areas, index 2 and coverage 0.3 erase area 2, and
// coverage 0 goes back to area 1; index 0 with coverage 0 returns to the outline, unless the
// picture has a single area. Coverage is compared with exactly 0, so the faintest trace counts as
// paint.
PaintColors::UndoStep PaintColors::UndoStepFor(int index, int areas, float coverage) {
    if (index < 0) return UndoStep::BackToOutline;
    if (index > 0) return coverage != 0 ? UndoStep::EraseArea : UndoStep::BackToPreviousArea;
    if (coverage != 0) return UndoStep::EraseFirstArea;
    return areas <= 1 ? UndoStep::EraseOnlyArea : UndoStep::BackToOutline;
}

// The selected area, erased, takes paint again; `switchOn` for an area switched off before.
void PaintColors::ReopenSelectedArea(bool switchOn) {
    PaintArea* a = SelectedArea();
    if (!a) return;
    if (switchOn && a->paintable) a->paintable->SetEnabled(true);
    a->SetValues();
    a->SetActiveIndicator(true);
}

bool PaintColors::LoadArea1() {
    UIManager* ui = play::Screen();
    // Without a screen or calculator the area counts as unpainted, so undo steps back from a later
    // area rather than erasing it.
    const float r = (ui && ui->percentageCalculator) ? ui->percentageCalculator->Ratio() : 0.0f;
    const UndoStep step = UndoStepFor(index, int(PaintAreas.size()), r);
    switch (step) {
        case UndoStep::EraseArea:
            OpenPaletteAgain();
            FillColor1();
            ReopenSelectedArea(false);
            RefreshController();
            return true;
        case UndoStep::BackToPreviousArea: {
            OpenPaletteAgain();
            // Taken before `index` moves: FillColor1 and ReopenSelectedArea go by `index`, so from
            // area 2 they must see 1, while the area being left still needs its hint removed
            // afterwards.
            PaintArea* current = AreaAt(index);
            GroupingBack(current);
            index -= 1;
            FillColor1();
            ReopenSelectedArea(true);
            RefreshController();
            if (current) {
                current->SetActiveIndicator(false);
                current->SetValues1();
            }
            return true;
        }
        case UndoStep::EraseFirstArea:
        case UndoStep::EraseOnlyArea:
            OpenPaletteAgain();
            FillColor1();
            ReopenSelectedArea(step == UndoStep::EraseOnlyArea);
            RefreshController();
            // Set after the erase, so that work still runs with the first area properly selected.
            // Outside the gallery the next LoadArea steps from -1 to 0 and opens it again.
            index = -1;
            return true;
        case UndoStep::BackToOutline: break;
    }
    index = -1;
    // The first area is named outright because `index` is already -1. LeavePainting follows as the
    // final step, since it ends the painting phase.
    GroupingBack(AreaAt(0));
    LeavePainting();
    return false;
}

}  // namespace cb
