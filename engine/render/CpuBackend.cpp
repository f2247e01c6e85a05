#include "engine/render/CpuBackend.h"

#include <algorithm>
#include <cmath>

namespace cb {

namespace {
RPaint::Mask MaskOf(DrawMask m) {
    switch (m) {
        case DrawMask::VisibleInside: return RPaint::Inside;
        case DrawMask::VisibleOutside: return RPaint::Outside;
        default: return RPaint::NoMask;
    }
}
}  // namespace

CpuBackend::CpuBackend() : raster_(std::make_unique<Rasterizer>()) {}
CpuBackend::~CpuBackend() = default;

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

MipChain& CpuBackend::UploadMips(const Texture2D& tex) {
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
    c.changedFrom = sameSize ? c.version : 0;
    c.changed = r;
    c.version = tex.version();
    c.width = tex.width;
    c.height = tex.height;
    ++stats.textureUploads;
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

void CpuBackend::TrimCache() {
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (frameNo_ - it->second.lastUsed > 120) it = cache_.erase(it);
        else ++it;
    }
}

void CpuBackend::BeginFrame(int width, int height) {
    ++frameNo_;
    stats = {};
    if (frame_.width != width || frame_.height != height) {
        frame_.Resize(width, height);
        haveLast_ = false;
    }
    raster_->Begin(frame_.pixels.data(), width, height);
    raster_->triangles = 0;
    current_ ^= 1;
    records_[current_].Begin(width, height);
}

void CpuBackend::Clear(uint32_t opaque) { records_[current_].Clear(opaque); }

void CpuBackend::SetClip(const Rect& c) { records_[current_].SetClip(c); }

namespace {
void ClipTo(Rasterizer& raster, const Rect& c) {
    if (c.w >= 0)
        raster.SetClip(int(std::floor(c.x)), int(std::floor(c.y)), int(std::ceil(c.x + c.w)),
                       int(std::ceil(c.y + c.h)));
    else raster.ResetClip();
}
}  // namespace

void CpuBackend::Mask(const DrawList& list, const DrawCmd& m) {
    // Read now, so that the call records the version it draws.
    if (m.kind == DrawCmd::Triangles && m.paint.texture) Upload(*m.paint.texture);
    records_[current_].Mask(list, m);
}

void CpuBackend::ClearMask() { records_[current_].ClearMask(); }

void CpuBackend::Draw(const DrawList& list, const DrawCmd& c) {
    if (c.kind == DrawCmd::Triangles && c.paint.texture) UploadMips(*c.paint.texture);
    records_[current_].Draw(list, c);
}

void CpuBackend::MaskNow(const DrawList& list, const DrawCmd& m) {
    if (m.kind != DrawCmd::Triangles) return;
    const Texture2D* tex = m.paint.texture ? &Upload(*m.paint.texture) : nullptr;
    const DrawVertex* v = list.vertices.data() + m.first;
    const int* idx = m.sharedIndices ? m.sharedIndices : list.indices.data() + m.indexFirst;
    for (uint32_t k = 0; k + 2 < m.indexCount; k += 3)
        raster_->MaskTriangle(v[idx[k]], v[idx[k + 1]], v[idx[k + 2]], tex, m.maskCutoff);
}

void CpuBackend::DrawNow(const DrawList& list, const DrawCmd& c) {
    if (c.kind == DrawCmd::Band) {
        raster_->Polyline(list.points.data() + c.first, int(c.count), c.halfWidth, c.roundEnds, c.paint.color);
        return;
    }
    if (c.kind != DrawCmd::Triangles) return;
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
}

void CpuBackend::Replay(const FrameRecord& record, const ScreenBox& box) {
    raster_->SetBounds(box.x0, box.y0, box.x1, box.y1);
    const DrawList& list = record.list();
    for (const RecordedCall& c : record.calls()) {
        switch (c.kind) {
            case RecordedCall::Clear: raster_->Clear(c.clearColor); break;
            case RecordedCall::ClearMask: raster_->ClearMask(); break;
            case RecordedCall::Mask:
            case RecordedCall::Draw:
                if (c.box.Intersect(box).empty()) break;
                ClipTo(*raster_, c.clip);
                if (c.kind == RecordedCall::Mask) MaskNow(list, c.cmd);
                else DrawNow(list, c.cmd);
                break;
        }
    }
}

void CpuBackend::EndFrame() {
    const FrameRecord& now = records_[current_];
    const ScreenBox whole{0, 0, frame_.width, frame_.height};
    std::vector<ScreenBox> damage{whole};
    if (damageTracking && haveLast_) {
        damage = now.DamageSince(
            records_[current_ ^ 1], [this](const Texture2D* t, uint64_t from, uint64_t to, bool& known) {
                auto it = cache_.find(t);
                known = it != cache_.end() && it->second.changedFrom == from && it->second.version == to && from != 0;
                return known ? it->second.changed : TexelRect{};
            });
        long long area = 0;
        for (const ScreenBox& b : damage) area += b.area();
        if (area * 2 > whole.area()) damage = {whole};
    }
    ScreenBox changed;
    redrawn_ = 0;
    for (const ScreenBox& b : damage) {
        ScreenBox box = b.Intersect(whole);
        if (box.empty()) continue;
        Replay(now, box);
        changed = changed.Union(box);
        redrawn_ += box.area();
    }
    haveLast_ = true;
    raster_->SetBounds(0, 0, frame_.width, frame_.height);
    stats.triangles = raster_->triangles;
    if (!changed.empty()) frame_.MarkChanged({changed.x0, changed.y0, changed.x1, changed.y1});
    TrimCache();
}

}  // namespace cb
