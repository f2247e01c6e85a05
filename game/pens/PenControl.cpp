/*
 * Hands each frame to the current drawing phase and fits the shown pen to the camera.
 * InitializeAgain takes both phases from the picture in play and makes the outline current;
 * SwitchToPainting later swaps in the painter that call stored, so it must come after it. Update
 * runs the phase, and LateUpdate then sets scale and lean. The const queries look at the first
 * active pen that has a sprite and change nothing.
 */
#include "game/pens/PenControl.h"
#include "game/flow/PlayContext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/paint/PaintableTexture.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "game/flow/Character.h"
#include "game/outline/DrawOutline.h"
#include "game/paint/PaintColors.h"
#include "game/pens/PenNib.h"
#include "game/vocab/StoredKeys.h"

namespace cb {

void PenControl::OnEnable() {
    for (auto& p : Pens)
        if (p) p->SetActive(false);
    // An index outside the list shows no pen rather than someone else's.
    int selected = keys::SelectedPenIndex.Get();
    if (selected >= 0 && selected < int(Pens.size()) && Pens[selected]) Pens[selected]->SetActive(true);
}

void PenControl::Update() {
    if (CurrentDrawing) CurrentDrawing->DoUpdate();
}

// The lean starts at 45% of the width and is full from 90%, with a smoothstep between. For width
// 1000 and maxLean 80, x 450 gives 0, x 675 gives t 0.5 and so 40 degrees, and x 900 or more gives
// 80.
float PenControl::LeanAt(float x, float width, float maxLean) {
    if (!(width > 0)) return 0;
    const float t = Clamp01((x / width - 0.45f) / (0.9f - 0.45f));
    return maxLean * t * t * (3 - 2 * t);
}

void PenControl::LateUpdate() {
    Camera* cam = play::MainCamera();
    // A viewSize of zero or less would make the scale below meaningless, so the pen then keeps its
    // last scale and lean.
    if (!cam || !(viewSize > 0)) return;
    GameObject* g = gameObject();
    // With viewSize 3, a camera size of 6 shows everything at half size, so the pen is scaled by 2
    // to look the same.
    const float s = std::fabs(cam->orthographicSize) / viewSize;
    if (s > 0) g->localScale = {s, s, 1};
    // Where the ink goes decides the lean, so a pen sliding out of view or back keeps its angle.
    const float x = cam->WorldToScreenPoint(g->position()).x;
    g->localEulerAngles = {0, 0, LeanAt(x, float(Screen::width()), maxLean)};
}

void PenControl::InitializeAgain() {
    Character* character = play::Picture();
    // With no picture both phases become null, and Update then does nothing.
    OutlineDrawer = character ? Ref<DrawingBase>(character->outlines.get()) : Ref<DrawingBase>();
    AreaPainter = character ? Ref<DrawingBase>(character->paintAreas.get()) : Ref<DrawingBase>();
    CurrentDrawing = OutlineDrawer;
}

void PenControl::Initialize() {
    InitializeAgain();
    // Only the outline is prepared here; the painter's own Initilize waits for SwitchToPainting.
    if (OutlineDrawer) OutlineDrawer->Initilize();
}

void PenControl::SwitchToPainting() {
    // A colour picked while already painting only loads the area again; the painter is not
    // initialised a second time.
    if (CurrentDrawing && CurrentDrawing == AreaPainter.get()) {
        if (auto* painter = dynamic_cast<PaintColors*>(CurrentDrawing.get())) painter->LoadArea();
        return;
    }
    ChangeBlendMode();
    CurrentDrawing = AreaPainter;
    ColorPainter = dynamic_cast<PaintColors*>(AreaPainter.get());
    if (CurrentDrawing) CurrentDrawing->Initilize();
}

void PenControl::SetColor(Color c) {
    if (PaintSphere) PaintSphere->color = c;
    for (auto& body : penBodyColors)
        for (auto& part : body.penBodyParts)
            if (part) part->color = c;
}

void PenControl::ChangeBlendMode() {
    if (!PaintSphere) return;
    PaintSphere->blendMode = BlendMode::AlphaBlend;
    PaintSphere->channelMask = {1, 1, 1, 0};
}

namespace {

// The index is written only when a pen is found, and lets NibWorld pick the nib that belongs to
// the same pen.
const SpriteRenderer* ShownSprite(const std::vector<Ref<GameObject>>& pens, size_t& index) {
    for (size_t i = 0; i < pens.size(); ++i) {
        GameObject* g = pens[i].get();
        if (!g || !g->activeInHierarchy()) continue;
        if (auto* r = g->GetComponent<SpriteRenderer>()) {
            index = i;
            return r;
        }
    }
    return nullptr;
}

Camera* PenCamera() { return play::PenCamera() ? play::PenCamera() : Camera::main(); }

}  // namespace

bool PenControl::ScreenBox(Rect& out) const {
    size_t i = 0;
    const SpriteRenderer* r = ShownSprite(Pens, i);
    Camera* cam = PenCamera();
    if (!r || !cam) return false;
    const Bounds b = r->bounds();
    const Vec3 lo = cam->WorldToScreenPoint(b.min()), hi = cam->WorldToScreenPoint(b.max());
    // World up is screen down here, so the corner with the lower world y can have the larger
    // screen y; min and fabs keep the box's origin top-left and its size positive.
    out = {std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::fabs(hi.x - lo.x), std::fabs(hi.y - lo.y)};
    return true;
}

bool PenControl::NibWorld(Vec3& out) const {
    size_t i = 0;
    const SpriteRenderer* r = ShownSprite(Pens, i);
    if (!r) return false;
    // A pen with no entry in nibs is measured at the middle of its sprite.
    out = PenNib::NibWorld(*r, i < nibs.size() ? nibs[i] : Vec2{0.5f, 0.5f});
    return true;
}

void PenControl::DumpInto(nlohmann::json& out) const {
    Camera* cam = PenCamera();
    Camera* paper = play::MainCamera() ? play::MainCamera() : cam;
    if (!cam || !paper) return;
    auto screen = [](Camera* c, Vec3 w) {
        Vec3 p = c->WorldToScreenPoint(w);
        return nlohmann::json::array({p.x, p.y});
    };
    // The ink is laid on the paper the main camera shows; the nib is drawn by the pen camera.
    out["inkAt"] = screen(paper, gameObject()->position());
    Vec3 nib;
    if (!NibWorld(nib)) return;
    out["nib"] = screen(cam, nib);
    if (Rect box; ScreenBox(box)) out["penRect"] = nlohmann::json::array({box.x, box.y, box.w, box.h});
    PaintColors* painter = play::Painter();
    // The paint under the nib is reported only while the painter is the current phase.
    if (!painter || CurrentDrawing.get() != painter) return;
    PaintArea* area = painter->SelectedArea();
    PaintableTexture* tex = area ? area->paintableMeshTexture.get() : nullptr;
    if (!tex) return;
    Vec2 t = tex->WorldToTexel(nib);
    int x = int(t.x), y = int(t.y);
    if (x < 0 || y < 0 || x >= tex->width || y >= tex->height) return;
    size_t i = size_t(y) * size_t(tex->width) + size_t(x);
    uint32_t px = tex->texture()->pixels[i];
    char hex[8];
    // Red sits in the lowest byte: 0xff3366cc prints as #cc6633. The buffer holds the hash, six
    // digits and the terminator exactly.
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", px & 255, (px >> 8) & 255, (px >> 16) & 255);
    out["nibPaint"] = tex->painted(i) ? std::string(hex) : std::string("unpainted");
}

}  // namespace cb
