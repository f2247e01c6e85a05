#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/FontBackend.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Gui.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawOrder.h"

namespace cb {

namespace {

RPaint::Mask MaskOf(DrawMask m) {
    switch (m) {
        case DrawMask::VisibleInside: return RPaint::Inside;
        case DrawMask::VisibleOutside: return RPaint::Outside;
        default: return RPaint::NoMask;
    }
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

namespace {
bool Opaque(const Texture2D& t, TexelRect r) {
    for (int y = r.y0; y < r.y1; ++y) {
        const uint32_t* row = t.pixels.data() + size_t(y) * t.width;
        uint32_t all = 0xFF000000u;
        for (int x = r.x0; x < r.x1; ++x) all &= row[x];
        if (all != 0xFF000000u) return false;
    }
    return true;
}

void CopyPremultiplied(const Texture2D& src, Texture2D& dst, TexelRect r) {
    if (r.x0 == 0 && r.x1 == src.width && dst.width == src.width) {
        // Whole rows: one run.
        const uint32_t* in = src.pixels.data() + size_t(r.y0) * src.width;
        uint32_t* out = dst.pixels.data() + size_t(r.y0) * dst.width;
        size_t n = size_t(r.y1 - r.y0) * size_t(src.width);
        for (size_t i = 0; i < n; ++i) {
            uint32_t t = in[i];
            out[i] = (t >> 24) == 255 ? t : PremultiplyTexel(t);
        }
        return;
    }
    for (int y = r.y0; y < r.y1; ++y) {
        const uint32_t* in = src.pixels.data() + size_t(y) * src.width;
        uint32_t* out = dst.pixels.data() + size_t(y) * dst.width;
        for (int x = r.x0; x < r.x1; ++x) {
            uint32_t t = in[x];
            out[x] = (t >> 24) == 255 ? t : PremultiplyTexel(t);
        }
    }
}
}  // namespace

MipChain& SceneRenderer::UploadMips(const Texture2D& tex) {
    // Art is decoded the first time it is drawn (textures are never const objects; only this
    // pass sees them through const references).
    if (tex.decodePending()) const_cast<Texture2D&>(tex).EnsureDecoded();
    Cached& c = cache_[&tex];
    c.lastUsed = frameNo_;
    MipChain& m = c.mips;
    if (m.levels.empty()) m.levels.resize(1);
    bool sameSize = c.width == tex.width && c.height == tex.height;
    if (c.version == tex.version() && sameSize) return m;
    TexelRect full{0, 0, tex.width, tex.height};
    TexelRect r = sameSize ? tex.ChangedSince(c.version) : full;
    bool readable = tex.pixels.size() == size_t(tex.width) * size_t(tex.height);
    c.version = tex.version();
    c.width = tex.width;
    c.height = tex.height;
    ++stats_.textureUploads;
    // While the texture stays opaque it is drawn as it is: only the smaller levels follow what
    // changed. A texel that is not opaque brings the premultiplied copy back.
    bool partial = sameSize && !(r.x0 == 0 && r.y0 == 0 && r.x1 == tex.width && r.y1 == tex.height);
    if (readable && partial && m.source && Opaque(tex, r)) {
        m.source = &tex;
        m.Update(r);
        return m;
    }
    if (readable && partial && !m.source) {
        CopyPremultiplied(tex, m.levels[0], r);
        m.Update(r);
        return m;
    }
    m.Invalidate();
    Texture2D& premul = m.levels[0];
    if (readable && Opaque(tex, full)) {
        m.source = &tex;
        premul = Texture2D();
        return m;
    }
    m.source = nullptr;
    premul.width = tex.width;
    premul.height = tex.height;
    premul.bilinear = tex.bilinear;
    if (readable) {
        premul.pixels.resize(tex.pixels.size());
        CopyPremultiplied(tex, premul, full);
    } else {
        premul.pixels.assign(size_t(tex.width) * tex.height, 0u);
    }
    return m;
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
    // A copy: becoming visible or not may enable or disable renderers.
    const auto& enabled = Renderer::Enabled(world);
    renderers_.assign(enabled.begin(), enabled.end());
    seen_.assign(renderers_.size(), 0);
    for (Camera* c : cams) DrawCamera(*c);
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

void SceneRenderer::DrawCamera(Camera& cam) {
    raster_->ResetClip();
    if (cam.clearFlags == CameraClearFlags::SolidColor) {
        Color bg = cam.backgroundColor;
        bg.a = 1;
        raster_->Clear(PackColor(bg));
    }
    Rect view = cam.ViewRect();
    Vec3 cp = cam.gameObject()->position();
    DrawView P{cp.x, cp.y, float(frame_.height) / (2 * std::max(1e-6f, std::fabs(cam.orthographicSize))),
               float(frame_.width) * 0.5f, float(frame_.height) * 0.5f};

    list_.Clear();
    masks_.Clear();
    for (size_t i = 0; i < renderers_.size(); ++i) {
        Renderer* r = renderers_[i];
        GameObject* g = r->gameObject();
        if (!cam.SeesLayer(g->layer)) continue;
        Bounds b = r->bounds();
        Rect br{b.min().x, b.min().y, b.size().x, b.size().y};
        if (!br.Overlaps(view)) continue;
        if (r->isMask()) {
            r->Emit(masks_, P);
            continue;
        }
        seen_[i] = 1;
        ++stats_.drawCalls;
        list_.SetKey(r->sortingOrder, g->position().z);
        r->Emit(list_, P);
    }

    raster_->ClearMask();
    for (const DrawCmd& m : masks_.cmds) {
        if (m.kind != DrawCmd::Triangles) continue;
        const Texture2D* tex = m.paint.texture ? &Upload(*m.paint.texture) : nullptr;
        const DrawVertex* v = masks_.vertices.data() + m.first;
        const int* idx = m.sharedIndices ? m.sharedIndices : masks_.indices.data() + m.indexFirst;
        for (uint32_t k = 0; k + 2 < m.indexCount; k += 3)
            raster_->MaskTriangle(v[idx[k]], v[idx[k + 1]], v[idx[k + 2]], tex, m.maskCutoff);
    }
    for (uint32_t i : list_.Sorted()) Rasterise(list_, list_.cmds[i]);
    raster_->ClearMask();
}

void SceneRenderer::Rasterise(const DrawList& list, const DrawCmd& c) {
    switch (c.kind) {
        case DrawCmd::Triangles: {
            RPaint p;
            p.color = c.paint.color;
            p.mask = MaskOf(c.paint.mask);
            if (c.paint.texture) {
                if (c.paint.mipmapped) {
                    p.mips = &UploadMips(*c.paint.texture);
                    p.tex = &p.mips->Level(0);
                } else {
                    p.tex = &Upload(*c.paint.texture);
                }
            }
            p.bilinear = c.paint.bilinear;
            const DrawVertex* v = list.vertices.data() + c.first;
            const int* idx = c.sharedIndices ? c.sharedIndices : list.indices.data() + c.indexFirst;
            int n = int(c.count);
            for (uint32_t k = 0; k + 2 < c.indexCount; k += 3) {
                int a = idx[k], b = idx[k + 1], d = idx[k + 2];
                if (a < 0 || b < 0 || d < 0 || a >= n || b >= n || d >= n) continue;
                raster_->Triangle(v[a], v[b], v[d], p);
            }
            break;
        }
        case DrawCmd::Band:
            raster_->Polyline(list.points.data() + c.first, int(c.count), c.halfWidth, c.roundEnds, c.paint.color);
            break;
        case DrawCmd::Text: {
            const DrawText& t = list.texts[c.text];
            const DrawAffine& m = t.toScreen;
            DrawTextBlock(t.text, t.font, t.pixelSize, t.anchor, t.wrap, t.spacing, t.box,
                          Affine2{m.a, m.b, m.c, m.d, m.tx, m.ty}, t.color);
            break;
        }
    }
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

void SceneRenderer::DrawUi(World& world) {
    auto items = CollectUiDrawOrder(world);
    list_.Clear();
    float H = float(frame_.height);
    for (const UiDrawItem& it : items) {
        list_.SetClip(it.clip);
        it.graphic->Emit(list_, H);
        ++stats_.drawCalls;
    }
    for (const DrawCmd& c : list_.cmds) {
        if (c.clip.w >= 0)
            raster_->SetClip(int(std::floor(c.clip.x)), int(std::floor(c.clip.y)), int(std::ceil(c.clip.x + c.clip.w)),
                             int(std::ceil(c.clip.y + c.clip.h)));
        else raster_->ResetClip();
        Rasterise(list_, c);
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
