#include "game/paint/AreaFraming.h"

#include <algorithm>

#include "engine/platform/Screen.h"
#include "engine/render/LineMesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/LevelManager.h"
#include "game/flow/PlayContext.h"
#include "game/paint/CameraMoves.h"
#include "game/paint/PaintColors.h"
#include "game/ui/CoverageRing.h"
#include "game/ui/UIManager.h"

namespace cb {
namespace {

bool ScreenRectOf(const GameObject* g, Rect& out) {
    auto* rt = g ? g->GetComponent<RectTransform>() : nullptr;
    if (!rt) return false;
    out = rt->ScreenRect();
    return out.w > 0 && out.h > 0;
}

// The canvas's controls along the top and the bottom edge: small rectangles in the outer thirds
// of the screen that are showing. Panels over the whole screen and labels in the middle (praise,
// hints) do not count, nor, while tracing, the coverage ring (it shows only while painting).
void EdgeControls(const GameObject* canvas, float h, std::vector<Rect>& top, std::vector<Rect>& bottom,
                  bool tracing = false) {
    if (!canvas) return;
    for (int i = 0; i < canvas->childCount(); ++i) {
        const GameObject* g = canvas->GetChild(i);
        Rect r;
        if (!g->activeInHierarchy() || !ScreenRectOf(g, r) || r.h > h / 3) continue;
        if (tracing && g->GetComponent<CoverageRing>()) continue;
        if (r.y + r.h <= h / 3) top.push_back(r);
        else if (r.y >= h * 2 / 3) bottom.push_back(r);
    }
}

void Add(Bounds& all, bool& any, const Bounds& b) {
    if (!any) {
        all = b;
    } else {
        all.Encapsulate(b.min());
        all.Encapsulate(b.max());
    }
    any = true;
}

}  // namespace

ScreenBox AreaFraming::FreeBetween(const std::vector<Rect>& top, const std::vector<Rect>& bottom, float w, float h) {
    const float margin = kMarginPixels * std::min(w / 540.0f, h / 960.0f);
    // The sides keep room for the finger: an area that reached the screen's edges would leave the
    // pen nowhere to be rubbed to.
    const float side = std::max(margin, w * kSideShare);
    ScreenBox box{side, margin, w - side, h - margin};
    for (const Rect& r : top) box.top = std::max(box.top, r.y + r.h + margin);
    for (const Rect& r : bottom) box.bottom = std::min(box.bottom, r.y - margin);
    // Controls laid out so that nothing is left: keep a third of the screen to show the picture in.
    if (box.height() < h / 3) {
        const float mid = (box.top + box.bottom) * 0.5f;
        box.top = std::max(0.0f, mid - h / 6);
        box.bottom = std::min(h, box.top + h / 3);
    }
    return box;
}

ScreenBox AreaFraming::FreeRect() {
    const float w = float(Screen::width()), h = float(Screen::height());
    std::vector<Rect> top, bottom;
    Rect r;
    if (LevelManager* lm = play::Level(); lm && lm->aboutTextComponent) {
        if (ScreenRectOf(lm->aboutTextComponent->gameObject(), r)) top.push_back(r);
    }
    if (UIManager* ui = play::Screen()) {
        // The palette and the done button take turns in the same place: the picture stays clear of
        // both whether they show or not, so it does not move when they come and go.
        if (ScreenRectOf(ui->ColorsPallet.get(), r)) bottom.push_back(r);
        if (ui->CompleteBtn && ScreenRectOf(ui->CompleteBtn->gameObject(), r)) bottom.push_back(r);
        if (ui->ColorsPallet) EdgeControls(ui->ColorsPallet->parent(), h, top, bottom);
    }
    return FreeBetween(top, bottom, w, h);
}

Framing AreaFraming::Fit(const Bounds& box, const ScreenBox& free, float w, float h, float minSize) {
    Framing f;
    if (!(w > 0) || !(h > 0) || !(free.width() > 0) || !(free.height() > 0)) return f;
    // A camera of size s shows h / (2 s) pixels per world unit: the box must fit both ways.
    f.size = std::max({box.extents.y * h / free.height(), box.extents.x * h / free.width(), minSize, 0.1f});
    const float perUnit = h / (2 * f.size);
    const float cx = (free.left + free.right) * 0.5f, cy = (free.top + free.bottom) * 0.5f;
    f.centre = {box.center.x - (cx - w * 0.5f) / perUnit, box.center.y + (cy - h * 0.5f) / perUnit};
    return f;
}

Bounds AreaFraming::PictureBox(const PaintColors& painter) {
    Bounds all;
    bool any = false;
    const GameObject* painterObj = painter.gameObject();
    const GameObject* root = painterObj->parent() ? painterObj->parent() : painterObj;
    std::vector<MeshRenderer*> meshes;
    root->GetComponentsInChildren(meshes, true);
    for (MeshRenderer* m : meshes)
        if (m->mesh) Add(all, any, m->bounds());
    std::vector<LineMesh*> lines;
    root->GetComponentsInChildren(lines, true);
    for (LineMesh* l : lines)
        if (!l->points.empty()) Add(all, any, l->bounds());
    return all;
}

Framing AreaFraming::ForArea(const PaintColors& painter, int index, const ScreenBox& free, float w, float h) {
    const Bounds picture = PictureBox(painter);
    const float largest = h / (2 * kMaxPixelsPerUnit);
    const Framing whole = Fit(picture, free, w, h, largest);
    const auto& areas = painter.PaintAreas;
    PaintArea* area = index >= 0 && index < int(areas.size()) ? areas[size_t(index)].get() : nullptr;
    MeshRenderer* r = area ? area->gameObject()->GetComponent<MeshRenderer>() : nullptr;
    if (!r || !r->mesh) return whole;
    const Bounds box = r->bounds();
    Framing f = Fit(box, free, w, h, std::max(whole.size / kMaxZoom, largest));
    if (whole.size < f.size * kMinZoom) return whole;
    // Closer in, the view keeps as much of the picture as it can with the whole area in the room:
    // the room's centre goes as near the picture's centre as the area allows.
    const float perUnit = h / (2 * f.size);
    const float halfW = free.width() * 0.5f / perUnit, halfH = free.height() * 0.5f / perUnit;
    auto nearest = [](float to, float lo, float hi, float otherwise) {
        return lo <= hi ? std::clamp(to, lo, hi) : otherwise;
    };
    // A picture taller than the room keeps its top clear of the caption as far as the area allows.
    const float towardY = std::max(picture.center.y, picture.max().y - halfH);
    const Vec2 want = {nearest(picture.center.x, box.max().x - halfW, box.min().x + halfW, box.center.x),
                       nearest(towardY, box.max().y - halfH, box.min().y + halfH, box.center.y)};
    f.centre = f.centre + (want - Vec2{box.center.x, box.center.y});
    return f;
}

ScreenBox AreaFraming::TracingRect() {
    const float w = float(Screen::width()), h = float(Screen::height());
    std::vector<Rect> top, bottom;
    Rect r;
    float under = 0;  // the caption's bottom: the pen's body rises in the middle of the screen
    if (LevelManager* lm = play::Level(); lm && lm->aboutTextComponent) {
        if (ScreenRectOf(lm->aboutTextComponent->gameObject(), r)) {
            top.push_back(r);
            under = r.y + r.h;
        }
    }
    if (UIManager* ui = play::Screen(); ui && ui->ColorsPallet)
        EdgeControls(ui->ColorsPallet->parent(), h, top, bottom, true);
    ScreenBox box = FreeBetween(top, bottom, w, h);
    const float margin = kMarginPixels * std::min(w / 540.0f, h / 960.0f);
    box.top = std::max(box.top, std::min(under + kPenRise * h + margin, box.bottom - h / 3));
    return box;
}

Framing AreaFraming::ForTracing(const PaintColors& painter, const ScreenBox& free, float w, float h) {
    return Fit(PictureBox(painter), free, w, h);
}

void AreaFraming::FrameArea(const PaintColors& painter, int index, float seconds) {
    Camera* cam = play::MainCamera();
    if (!cam) return;
    const Bounds box = PictureBox(painter);
    if (!(box.extents.x > 0) && !(box.extents.y > 0)) return;
    const Framing f = ForArea(painter, index, FreeRect(), float(Screen::width()), float(Screen::height()));
    // Whatever framed the cameras before gives way.
    Tweens().Kill(cam);
    Tweens().Kill(cam->gameObject());
    TweenOrthoSize(cam, f.size, seconds);
    TweenPosition(cam->gameObject(), {f.centre.x, f.centre.y, cam->gameObject()->position().z}, seconds);
}

}  // namespace cb
