#include "engine/render/TextureCache.h"

namespace cb {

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

// The chain of a texture whose every texel is `value`.
void FillFrom(const Texture2D& tex, uint32_t value, MipChain& m) {
    Texture2D& premul = m.levels[0];
    if ((value >> 24) == 255) {
        m.source = &tex;
        premul = Texture2D();
    } else {
        m.source = nullptr;
        value = PremultiplyTexel(value);
        premul.width = tex.width;
        premul.height = tex.height;
        premul.bilinear = tex.bilinear;
        premul.pixels.assign(tex.pixels.size(), value);
    }
    m.Filled(value);
}
}  // namespace

MipChain& TextureCache::UploadMips(const Texture2D& tex, int& uploads) {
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
    ++uploads;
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
    uint32_t one = 0;
    if (readable && tex.filledWith(one)) {
        // A fill: one value, known without reading the texels.
        FillFrom(tex, one, m);
        return m;
    }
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

void TextureCache::Trim() {
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (frameNo_ - it->second.lastUsed > kKeepFrames) it = cache_.erase(it);
        else ++it;
    }
}

}  // namespace cb
