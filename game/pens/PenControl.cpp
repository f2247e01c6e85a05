#include "game/pens/PenControl.h"
#include "game/flow/PlayContext.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/paint/PaintableTexture.h"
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

void PenControl::InitializeAgain() {
    Character* character = play::Picture();
    OutlineDrawer = character ? Ref<DrawingBase>(character->outlines.get()) : Ref<DrawingBase>();
    AreaPainter = character ? Ref<DrawingBase>(character->paintAreas.get()) : Ref<DrawingBase>();
    CurrentDrawing = OutlineDrawer;
}

void PenControl::Initialize() {
    InitializeAgain();
    if (OutlineDrawer) OutlineDrawer->Initilize();
}

void PenControl::SwitchToPainting() {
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

bool PenControl::NibWorld(Vec3& out) const {
    for (size_t i = 0; i < Pens.size(); ++i) {
        GameObject* g = Pens[i].get();
        if (!g || !g->activeInHierarchy()) continue;
        auto* r = g->GetComponent<SpriteRenderer>();
        if (!r) continue;
        out = PenNib::NibWorld(*r, i < nibs.size() ? nibs[i] : Vec2{0.5f, 0.5f});
        return true;
    }
    return false;
}

void PenControl::DumpInto(nlohmann::json& out) const {
    Camera* cam = play::PenCamera() ? play::PenCamera() : Camera::main();
    if (!cam) return;
    auto screen = [&](Vec3 w) {
        Vec3 p = cam->WorldToScreenPoint(w);
        return nlohmann::json::array({p.x, p.y});
    };
    out["inkAt"] = screen(gameObject()->position());
    Vec3 nib;
    if (!NibWorld(nib)) return;
    out["nib"] = screen(nib);
    PaintColors* painter = play::Painter();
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
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", px & 255, (px >> 8) & 255, (px >> 16) & 255);
    out["nibPaint"] = tex->painted(i) ? std::string(hex) : std::string("unpainted");
}

}  // namespace cb
