#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/FontBackend.h"
#include "engine/render/LineMesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawOrder.h"

namespace cb {

namespace {

RPaint::Mask MaskOf(SpriteMaskInteraction m) {
    switch (m) {
        case SpriteMaskInteraction::VisibleInsideMask: return RPaint::Inside;
        case SpriteMaskInteraction::VisibleOutsideMask: return RPaint::Outside;
        default: return RPaint::NoMask;
    }
}

struct Projection {
    float cx, cy, ppu, halfW, halfH;
    Vec2 operator()(Vec3 w) const { return {halfW + (w.x - cx) * ppu, halfH - (w.y - cy) * ppu}; }
};

// The four corners of a sprite in its object's local space, with texel coordinates.
struct SpriteQuad {
    Vec3 p[4];
    Vec2 uv[4];
};
SpriteQuad MakeSpriteQuad(const Sprite& s, bool flipX, bool flipY, float scale = 1) {
    Vec2 ws = s.worldSize() * scale;
    float l = -s.pivot.x * ws.x, r = (1 - s.pivot.x) * ws.x, b = -s.pivot.y * ws.y, t = (1 - s.pivot.y) * ws.y;
    float fx = flipX ? -1.0f : 1.0f, fy = flipY ? -1.0f : 1.0f;
    float u0 = s.rect.x, u1 = s.rect.x + s.rect.w, v0 = s.rect.y, v1 = s.rect.y + s.rect.h;
    return {{{l * fx, b * fy, 0}, {r * fx, b * fy, 0}, {r * fx, t * fy, 0}, {l * fx, t * fy, 0}},
            {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}}};
}

struct TextLine {
    std::string text;
    int width;
};

std::vector<TextLine> WrapText(FontBackend& fb, const std::string& font, int px, const std::string& text, bool wrap,
                               float maxWidth) {
    std::vector<TextLine> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!para.empty() && para.back() == '\r') para.pop_back();
        if (!wrap || maxWidth <= 0 || fb.MeasureWidth(font, px, para) <= maxWidth) {
            lines.push_back({para, fb.MeasureWidth(font, px, para)});
        } else {
            std::string cur;
            size_t i = 0;
            while (i < para.size()) {
                size_t sp = para.find(' ', i);
                std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
                std::string trial = cur.empty() ? word : cur + " " + word;
                if (!cur.empty() && fb.MeasureWidth(font, px, trial) > maxWidth) {
                    lines.push_back({cur, fb.MeasureWidth(font, px, cur)});
                    cur = word;
                } else {
                    cur = trial;
                }
                if (sp == std::string::npos) break;
                i = sp + 1;
            }
            lines.push_back({cur, fb.MeasureWidth(font, px, cur)});
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

}  // namespace

SceneRenderer::SceneRenderer() : raster_(std::make_unique<Rasterizer>()) {}
SceneRenderer::~SceneRenderer() = default;

MipChain& SceneRenderer::UploadMips(const Texture2D& tex) {
    Cached& c = cache_[&tex];
    c.lastUsed = frameNo_;
    if (c.mips.levels.empty()) c.mips.levels.resize(1);
    Texture2D& premul = c.mips.levels[0];
    if (c.version != tex.version() || premul.width != tex.width || premul.height != tex.height) {
        c.version = tex.version();
        c.mips.Invalidate();
        premul.width = tex.width;
        premul.height = tex.height;
        premul.pixels.resize(size_t(tex.width) * tex.height);
        const uint32_t* src = tex.pixels.data();
        uint32_t* dst = premul.pixels.data();
        size_t n = std::min(tex.pixels.size(), premul.pixels.size());
        for (size_t i = 0; i < n; ++i) {
            uint32_t t = src[i];
            dst[i] = (t >> 24) == 255 ? t : PremultiplyTexel(t);
        }
        std::fill(premul.pixels.begin() + long(n), premul.pixels.end(), 0u);
        premul.bilinear = tex.bilinear;
        ++stats_.textureUploads;
    }
    return c.mips;
}

void SceneRenderer::TrimCache() {
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (frameNo_ - it->second.lastUsed > 120) it = cache_.erase(it);
        else ++it;
    }
    for (auto it = textCache_.begin(); it != textCache_.end();) {
        if (frameNo_ - it->second.lastUsed > 120) {
            cache_.erase(it->second.tex.get());  // its premultiplied copy goes with it
            it = textCache_.erase(it);
        } else {
            ++it;
        }
    }
}

void SceneRenderer::Render(World& world) { Draw(world, Screen::width(), Screen::height()); }

void SceneRenderer::Draw(World& world, int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    ++frameNo_;
    stats_ = {};
    if (frame_.width != width || frame_.height != height) frame_.Resize(width, height);
    raster_->Begin(frame_.pixels.data(), width, height);
    raster_->triangles = 0;

    std::vector<Camera*> cams = world.FindObjectsOfType<Camera>();
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    if (cams.empty() || cams.front()->clearFlags != CameraClearFlags::SolidColor) raster_->Clear(PackColor(background));
    renderers_ = world.FindObjectsOfType<Renderer>();
    seen_.assign(renderers_.size(), 0);
    for (Camera* c : cams) DrawCamera(world, *c);
    for (size_t i = 0; i < renderers_.size(); ++i) renderers_[i]->SetVisibleFromRenderer(seen_[i] != 0);
    renderers_.clear();

    raster_->ResetClip();
    DrawUi(world);
    DrawOverlay(world);
    stats_.cameras = int(cams.size());
    stats_.triangles = raster_->triangles;
    frame_.MarkChanged();
    TrimCache();
}

void SceneRenderer::DrawCamera(World& world, Camera& cam) {
    raster_->ResetClip();
    if (cam.clearFlags == CameraClearFlags::SolidColor) {
        Color bg = cam.backgroundColor;
        bg.a = 1;
        raster_->Clear(PackColor(bg));
    }
    Rect view = cam.ViewRect();
    Vec3 cp = cam.gameObject()->position();
    Projection P{cp.x, cp.y, float(frame_.height) / (2 * std::max(1e-6f, std::fabs(cam.orthographicSize))),
                 float(frame_.width) * 0.5f, float(frame_.height) * 0.5f};

    struct Item {
        Renderer* r;
        float z;
        size_t index;
    };
    std::vector<Item> items;
    std::vector<SpriteMask*> masks;
    for (size_t i = 0; i < renderers_.size(); ++i) {
        Renderer* r = renderers_[i];
        GameObject* g = r->gameObject();
        if (!cam.SeesLayer(g->layer)) continue;
        Bounds b = r->bounds();
        Rect br{b.min().x, b.min().y, b.size().x, b.size().y};
        if (!br.Overlaps(view)) continue;
        if (auto* m = dynamic_cast<SpriteMask*>(r)) {
            masks.push_back(m);
            continue;
        }
        seen_[i] = 1;
        items.push_back({r, g->position().z, i});
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.r->sortingOrder != b.r->sortingOrder) return a.r->sortingOrder < b.r->sortingOrder;
        return a.z > b.z;  // farther first
    });

    raster_->ClearMask();
    for (SpriteMask* m : masks) {
        if (!m->sprite || !m->sprite->texture) continue;
        const Texture2D& tex = Upload(*m->sprite->texture);
        SpriteQuad q = MakeSpriteQuad(*m->sprite, false, false);
        Mat4 M = m->gameObject()->LocalToWorld();
        RVert v[4];
        for (int k = 0; k < 4; ++k) {
            Vec2 s = P(M.MultiplyPoint(q.p[k]));
            v[k] = {s.x, s.y, q.uv[k].x, q.uv[k].y};
        }
        int cutoff = int(std::lround(Clamp01(m->alphaCutoff) * 255));
        raster_->MaskTriangle(v[0], v[1], v[2], &tex, std::max(1, cutoff));
        raster_->MaskTriangle(v[0], v[2], v[3], &tex, std::max(1, cutoff));
    }

    for (const Item& it : items) {
        ++stats_.drawCalls;
        Renderer* r = it.r;
        if (auto* sr = dynamic_cast<SpriteRenderer*>(r)) {
            if (!sr->sprite || !sr->sprite->texture || sr->color.a <= 0) continue;
            RPaint p;
            p.mips = &UploadMips(*sr->sprite->texture);
            p.tex = &p.mips->Level(0);
            p.color = PremultiplyColor(sr->color);
            p.mask = MaskOf(sr->maskInteraction);
            p.bilinear = p.tex->bilinear;
            SpriteQuad q = MakeSpriteQuad(*sr->sprite, sr->flipX, sr->flipY);
            Mat4 M = sr->gameObject()->LocalToWorld();
            RVert v[4];
            for (int k = 0; k < 4; ++k) {
                Vec2 s = P(M.MultiplyPoint(q.p[k]));
                v[k] = {s.x, s.y, q.uv[k].x, q.uv[k].y};
            }
            raster_->Triangle(v[0], v[1], v[2], p);
            raster_->Triangle(v[0], v[2], v[3], p);
        } else if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
            const Mesh* mesh = mr->mesh.get();
            if (!mesh || mr->color.a <= 0) continue;
            RPaint p;
            p.color = PremultiplyColor(mr->color);
            p.mask = MaskOf(mr->maskInteraction);
            float tw = 0, th = 0;
            if (mr->texture && mr->texture->width > 0) {
                p.mips = &UploadMips(*mr->texture);
                p.tex = &p.mips->Level(0);
                p.bilinear = p.tex->bilinear;
                tw = float(p.tex->width);
                th = float(p.tex->height);
            }
            Mat4 M = mr->gameObject()->LocalToWorld();
            size_t nv = mesh->vertices.size();
            bool hasUv = mesh->uv.size() == nv;
            scratch_.resize(nv);
            for (size_t k = 0; k < nv; ++k) {
                Vec2 s = P(M.MultiplyPoint(mesh->vertices[k]));
                Vec2 uv = hasUv ? mesh->uv[k] : Vec2{0, 0};
                scratch_[k] = {s.x, s.y, uv.x * tw, (1 - uv.y) * th};
            }
            const auto& tris = mesh->triangles;
            for (size_t k = 0; k + 2 < tris.size(); k += 3) {
                int a = tris[k], b = tris[k + 1], c = tris[k + 2];
                if (a < 0 || b < 0 || c < 0 || size_t(a) >= nv || size_t(b) >= nv || size_t(c) >= nv) continue;
                raster_->Triangle(scratch_[a], scratch_[b], scratch_[c], p);
            }
        } else if (auto* lm = dynamic_cast<LineMesh*>(r)) {
            if (lm->color.a <= 0) continue;
            auto pts = lm->ClippedPoints();
            if (pts.empty()) continue;
            Mat4 M = lm->gameObject()->LocalToWorld();
            std::vector<Vec2> sp(pts.size());
            for (size_t k = 0; k < pts.size(); ++k) sp[k] = P(M.MultiplyPoint(pts[k]));
            Vec3 sc = lm->gameObject()->lossyScale();
            float hw = lm->width * 0.5f * std::max(std::fabs(sc.x), std::fabs(sc.y)) * P.ppu;
            raster_->Polyline(sp.data(), int(sp.size()), hw, lm->roundEnds, PremultiplyColor(lm->color));
        } else if (auto* pb = dynamic_cast<ParticleBurst*>(r)) {
            const Texture2D* tex = pb->sprite && pb->sprite->texture ? &Upload(*pb->sprite->texture) : nullptr;
            for (auto& part : pb->particles()) {
                Color c = pb->ColorOf(part);
                float size = pb->SizeOf(part);
                if (c.a <= 0 || size <= 0) continue;
                if (!tex) {
                    Vec2 s = P(part.pos);
                    raster_->Polyline(&s, 1, size * 0.5f * P.ppu, true, PremultiplyColor(c));
                    continue;
                }
                Vec2 ws = pb->sprite->worldSize();
                float k = size / std::max(1e-6f, std::max(ws.x, ws.y));
                SpriteQuad q = MakeSpriteQuad(*pb->sprite, false, false, k);
                float a = part.angle * kDeg2Rad, cs = std::cos(a), sn = std::sin(a);
                RPaint p;
                p.tex = tex;
                p.color = PremultiplyColor(c);
                p.bilinear = tex->bilinear;
                RVert v[4];
                for (int j = 0; j < 4; ++j) {
                    Vec3 w{part.pos.x + q.p[j].x * cs - q.p[j].y * sn, part.pos.y + q.p[j].x * sn + q.p[j].y * cs, 0};
                    Vec2 s = P(w);
                    v[j] = {s.x, s.y, q.uv[j].x, q.uv[j].y};
                }
                raster_->Triangle(v[0], v[1], v[2], p);
                raster_->Triangle(v[0], v[2], v[3], p);
            }
        }
    }
    raster_->ClearMask();
}

// ---------------------------------------------------------------- UI

std::shared_ptr<Texture2D> SceneRenderer::TextLineTexture(const std::string& font, int px, const std::string& line) {
    FontBackend* fb = FontBackend::Current();
    if (!fb || line.empty()) return nullptr;
    std::string key = font + '\x1f' + std::to_string(px) + '\x1f' + line;
    auto it = textCache_.find(key);
    if (it == textCache_.end()) it = textCache_.emplace(key, CachedText{fb->RenderLine(font, px, line), 0}).first;
    it->second.lastUsed = frameNo_;
    return it->second.tex;
}

void SceneRenderer::DrawTextBlock(const std::string& text, const std::string& fontFile, int px, int anchor, bool wrap,
                                  float spacing, Rect box, const Affine2& toScreen, Color color) {
    FontBackend* fb = FontBackend::Current();
    if (!fb || text.empty() || px <= 0 || color.a <= 0) return;
    const std::string& font = fontFile.empty() ? Text::DefaultFontFile() : fontFile;
    if (font.empty()) return;
    auto lines = WrapText(*fb, font, px, text, wrap, box.w);
    float lineH = float(fb->LineHeight(font, px)) * (spacing > 0 ? spacing : 1);
    float total = lineH * float(lines.size());
    int col = anchor % 3, row = anchor / 3;  // TextAnchor order: upper row first
    float top = row == 0 ? box.y + box.h : (row == 1 ? box.y + (box.h + total) / 2 : box.y + total);
    RPaint p;
    p.color = PremultiplyColor(color);
    bool axisAligned = std::fabs(toScreen.b) < 1e-4f && std::fabs(toScreen.c) < 1e-4f &&
                       std::fabs(std::fabs(toScreen.a) - 1) < 1e-3f && std::fabs(std::fabs(toScreen.d) - 1) < 1e-3f;
    float H = float(frame_.height);
    for (size_t i = 0; i < lines.size(); ++i) {
        auto tex = TextLineTexture(font, px, lines[i].text);
        if (!tex || tex->width <= 0) continue;
        const Texture2D& t = Upload(*tex);
        float w = float(t.width), h = float(t.height);
        float x0 = col == 0 ? box.x : (col == 1 ? box.x + (box.w - w) / 2 : box.x + box.w - w);
        float y1 = top - lineH * float(i) - (lineH - h) / 2;
        Vec2 c[4] = {toScreen({x0, y1 - h}), toScreen({x0 + w, y1 - h}), toScreen({x0 + w, y1}), toScreen({x0, y1})};
        if (axisAligned) {
            // Whole pixels keep the glyphs sharp.
            float dx = std::round(c[3].x) - c[3].x, dy = std::round(c[3].y) - c[3].y;
            for (auto& v : c) v = {v.x + dx, v.y + dy};
        }
        Vec2 uv[4] = {{0, h}, {w, h}, {w, 0}, {0, 0}};
        RVert v[4];
        for (int k = 0; k < 4; ++k) v[k] = {c[k].x, H - c[k].y, uv[k].x, uv[k].y};
        p.tex = &t;
        p.bilinear = !axisAligned;
        raster_->Triangle(v[0], v[1], v[2], p);
        raster_->Triangle(v[0], v[2], v[3], p);
    }
}

void SceneRenderer::DrawImage(const Image& img) {
    RectTransform* rt = img.rectTransform();
    if (!rt) return;
    Color col = img.DrawColor();
    if (col.a <= 0) return;
    Rect r = rt->rect();
    const Sprite* s = img.sprite.get();
    if (img.preserveAspect && s && s->rect.w > 0 && s->rect.h > 0 && r.w > 0 && r.h > 0) {
        float sa = s->rect.w / s->rect.h, ra = r.w / r.h;
        if (sa > ra) {
            float h = r.w / sa;
            r.y += (r.h - h) * rt->pivot.y;
            r.h = h;
        } else {
            float w = r.h * sa;
            r.x += (r.w - w) * rt->pivot.x;
            r.w = w;
        }
    }
    // The part to draw as a polygon in shares of the rectangle (a fan from the first point).
    std::vector<Vec2> poly;
    float f = Clamp01(img.fillAmount);
    if (img.fillMethod == FillMethod::None || (f >= 1 && img.fillMethod != FillMethod::None)) {
        poly = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    } else if (f <= 0) {
        return;
    } else if (img.fillMethod == FillMethod::Horizontal) {
        float a = img.fillOrigin == 1 ? 1 - f : 0, b = img.fillOrigin == 1 ? 1 : f;
        poly = {{a, 0}, {b, 0}, {b, 1}, {a, 1}};
    } else if (img.fillMethod == FillMethod::Vertical) {
        float a = img.fillOrigin == 1 ? 1 - f : 0, b = img.fillOrigin == 1 ? 1 : f;
        poly = {{0, a}, {1, a}, {1, b}, {0, b}};
    } else {
        static const float startDeg[4] = {-90, 0, 90, 180};  // bottom, right, top, left
        float a0 = startDeg[std::clamp(img.fillOrigin, 0, 3)];
        float dir = img.fillClockwise ? -1.0f : 1.0f, sweep = f * 360.0f;
        auto edgePoint = [](float deg) {
            float a = deg * kDeg2Rad, cx = std::cos(a), sy = std::sin(a);
            float k = 0.5f / std::max(std::fabs(cx), std::fabs(sy));
            return Vec2{0.5f + cx * k, 0.5f + sy * k};
        };
        poly.push_back({0.5f, 0.5f});
        poly.push_back(edgePoint(a0));
        // Corners sit at 45 + 90k degrees; each piece between two boundary points lies on one edge.
        std::vector<float> corners;
        for (int k = -8; k <= 8; ++k) {
            float corner = 45.0f + 90.0f * float(k);
            float along = (corner - a0) * dir;
            if (along > 0 && along < sweep) corners.push_back(along);
        }
        std::sort(corners.begin(), corners.end());
        for (float along : corners) poly.push_back(edgePoint(a0 + along * dir));
        poly.push_back(edgePoint(a0 + sweep * dir));
    }
    Affine2 m = rt->LocalToScreen();
    float H = float(frame_.height);
    RPaint p;
    p.color = PremultiplyColor(col);
    float u0 = 0, v0 = 0, uw = 0, vh = 0;
    if (s && s->texture && s->texture->width > 0) {
        p.mips = &UploadMips(*s->texture);
        p.tex = &p.mips->Level(0);
        p.bilinear = p.tex->bilinear;
        u0 = s->rect.x;
        v0 = s->rect.y;
        uw = s->rect.w;
        vh = s->rect.h;
    }
    std::vector<RVert> v(poly.size());
    for (size_t k = 0; k < poly.size(); ++k) {
        Vec2 sp = m({r.x + poly[k].x * r.w, r.y + poly[k].y * r.h});
        v[k] = {sp.x, H - sp.y, u0 + poly[k].x * uw, v0 + (1 - poly[k].y) * vh};
    }
    for (size_t k = 1; k + 1 < v.size(); ++k) raster_->Triangle(v[0], v[k], v[k + 1], p);
}

void SceneRenderer::DrawUi(World& world) {
    auto items = CollectUiDrawOrder(world);
    for (const UiDrawItem& it : items) {
        if (it.clip.w >= 0)
            raster_->SetClip(int(std::floor(it.clip.x)), int(std::floor(it.clip.y)), int(std::ceil(it.clip.x + it.clip.w)),
                             int(std::ceil(it.clip.y + it.clip.h)));
        else
            raster_->ResetClip();
        ++stats_.drawCalls;
        if (auto* img = dynamic_cast<Image*>(it.graphic)) {
            DrawImage(*img);
        } else if (auto* txt = dynamic_cast<Text*>(it.graphic)) {
            RectTransform* rt = txt->rectTransform();
            if (!rt) continue;
            Affine2 m = rt->LocalToScreen();
            float sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
            if (sx <= 0 || sy <= 0) continue;
            int px = int(std::lround(float(txt->fontSize) * sy));
            Rect r = rt->rect();
            Affine2 toScreen = m * Affine2{1 / sx, 0, 0, 1 / sy, 0, 0};
            DrawTextBlock(txt->text, txt->font, px, int(txt->alignment), txt->wrap, txt->lineSpacing,
                          {r.x * sx, r.y * sy, r.w * sx, r.h * sy}, toScreen, txt->DrawColor());
        }
    }
    raster_->ResetClip();
}

void SceneRenderer::DrawOverlay(World&) {
    float H = float(frame_.height);
    for (auto& l : Gui::pending()) {
        Affine2 toScreen{1, 0, 0, 1, l.rect.x, H - l.rect.y - l.rect.h};
        DrawTextBlock(l.text, "", l.pixelSize, int(l.anchor), true, 1, {0, 0, l.rect.w, l.rect.h}, toScreen, l.color);
    }
    Gui::pending().clear();
}

}  // namespace cb
