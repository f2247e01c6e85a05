#include "app/BotScribble.h"

#include <cmath>

#include "engine/paint/PaintSphere.h"
#include "engine/paint/PaintableTexture.h"
#include "engine/render/Camera.h"
#include "game/flow/LevelManager.h"
#include "game/paint/PaintColors.h"
#include "game/paint/PaintPhaseQuery.h"
#include "game/pens/PenControl.h"

namespace cb {
namespace {

constexpr float kPatchRadius = 0.45f;  // world units a patch of strokes spreads over
constexpr float kCloseRadius = 0.18f;  // the same when looking closer at a white spot
constexpr float kStallSeconds = 1.5f;  // no more colour for this long: look closer

PaintArea* CurrentArea() {
    PaintColors* painter = play::Painter();
    if (!painter || painter->index < 0 || painter->index >= int(painter->PaintAreas.size())) return nullptr;
    return painter->PaintAreas[size_t(painter->index)].get();
}

Color PickedColor() {
    PenControl* pen = play::Pen();
    return pen && pen->PaintSphere ? pen->PaintSphere->color : Color::White();
}

}  // namespace

BotScribble::BotScribble(unsigned seed) : rng_(seed), points_(PaintPhaseQuery::AreaSweep(0.12f)) { PickPatch(); }

bool BotScribble::Painted(Vec3 world) const {
    PaintArea* area = CurrentArea();
    PaintableTexture* tex = area ? area->paintableMeshTexture.get() : nullptr;
    if (!tex) return false;
    Vec2 t = tex->WorldToTexel(world);
    int x = int(t.x), y = int(t.y);
    if (x < 0 || y < 0 || x >= tex->width || y >= tex->height) return true;
    const size_t texel = size_t(y) * size_t(tex->width) + size_t(x);
    // Unpainted paper is no colour, even where it looks like the picked one (white on white).
    if (!tex->painted(texel)) return false;
    uint32_t px = tex->texture()->pixels[texel];
    uint32_t want = PackColor(PickedColor());
    int d = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        int a = int((px >> shift) & 255), b = int((want >> shift) & 255);
        d += (a - b) * (a - b);
    }
    return d < 30 * 30;
}

void BotScribble::NoticeStall(float dt) {
    sinceGain_ += dt;
    if (++sinceRead_ < 10) return;
    sinceRead_ = 0;
    float coverage = PaintPhaseQuery::Read().coverage;
    if (coverage > best_ + 0.002f) {
        best_ = coverage;
        sinceGain_ = 0;
    } else if (sinceGain_ > kStallSeconds) {
        closer_ = true;
        sinceGain_ = 0;
        strokesLeft_ = 0;  // a new spot with the next stroke
    }
}

// A random spot of the area that still shows white, on a grid fine enough for thin parts and
// corners; the pen's patch when there is none.
Vec3 BotScribble::WhiteSpot() {
    if (fine_.empty()) fine_ = PaintPhaseQuery::AreaSweep(0.04f);
    std::vector<Vec3> white;
    for (const Vec3& p : fine_)
        if (!Painted(p)) white.push_back(p);
    if (white.empty()) return patch_;
    return white[std::uniform_int_distribution<size_t>(0, white.size() - 1)(rng_)];
}

void BotScribble::PickPatch() {
    if (points_.empty()) return;
    if (closer_) {
        patch_ = WhiteSpot();
        strokesLeft_ = std::uniform_int_distribution<int>(4, 9)(rng_);
        return;
    }
    std::uniform_int_distribution<size_t> any(0, points_.size() - 1);
    // A glance for a spot still white; after a few looks anywhere will do.
    patch_ = points_[any(rng_)];
    for (int look = 0; look < 16 && Painted(patch_); ++look) patch_ = points_[any(rng_)];
    strokesLeft_ = std::uniform_int_distribution<int>(4, 9)(rng_);
}

void BotScribble::PickStroke(Vec3 pen) {
    const float radius = closer_ ? kCloseRadius : kPatchRadius;
    // Looking closer, the strokes on the way to the spot do not count as rubbing it.
    bool there = !closer_ || Distance(pen, patch_) < radius * 2;
    if ((there && --strokesLeft_ <= 0) || strokesLeft_ <= 0) PickPatch();
    // Across the patch: to a random point of it, on the far side from the pen more often than not.
    std::uniform_real_distribution<float> u(-1, 1);
    Vec3 off{u(rng_), u(rng_), 0};
    Vec3 away = patch_ - pen;
    float len = away.Length();
    if (len > 1e-4f) off = off * 0.6f + away * (0.6f / len);
    strokeTo_ = patch_ + off * radius;
    // A patch round a bend: head for the bend first, scribbling on the way.
    if (len > radius * 1.5f) strokeTo_ = shape_.Toward(pen, strokeTo_, radius * 2) + off * (radius * 0.4f);
    strokeFrames_ = 0;
}

Vec2 BotScribble::Next(Vec2 finger, float dt) {
    if (points_.empty()) return finger;
    Vec3 pen = PaintPhaseQuery::PenPosition();
    Camera* cam = Camera::main();
    if (!cam) return finger;
    NoticeStall(dt);
    if (strokeFrames_ == 0 && strokesLeft_ <= 0) PickStroke(pen);
    Vec3 a = cam->WorldToScreenPoint(pen), b = cam->WorldToScreenPoint(strokeTo_);
    Vec2 d{b.x - a.x, b.y - a.y};
    float step = kFingerSpeed * dt;
    // A stroke ends at its point, or after a third of a second (the border stopped the pen).
    if (d.Length() < step || ++strokeFrames_ > 20) {
        PickStroke(pen);
        b = cam->WorldToScreenPoint(strokeTo_);
        d = {b.x - a.x, b.y - a.y};
    }
    float len = d.Length();
    if (len < 1e-3f) return finger;
    return finger + d * (step / len);
}

}  // namespace cb
