/*
 * Draws each frame into a texture with SDL_RenderGeometry and later copies it to the window or
 * reads it back. BeginFrame comes first: it sizes the targets and advances the frame number that
 * cached textures and bands are stamped with, and EndFrame flushes pending work and drops stale
 * entries. Draw turns triangles and bands into geometry, with texture pixels brought up to date
 * just before use from the dirty rectangles Track gathers. Masked primitives collect in a separate
 * layer, which FlushLayer multiplies by the mask and lays onto the frame before anything that
 * depends on the order, such as an unmasked draw or a change of the mask.
 */
#include "platform/sdl/SdlGeometryBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace cb {

namespace {

constexpr Uint32 kFormat = SDL_PIXELFORMAT_RGBA32;  // bytes R, G, B, A, as texels are

// Red sits in the lowest byte: 0xFF336699 gives R 0x99, G 0x66, B 0x33, A 0xFF.
SDL_Color ColorOf(uint32_t c) {
    return {Uint8(c & 255), Uint8((c >> 8) & 255), Uint8((c >> 16) & 255), Uint8(c >> 24)};
}

// Takes the pointer by reference to null it, because a null pointer is what makes Target,
// LevelTexture and MaskTexture create a texture again.
void Destroy(SDL_Texture*& t) {
    if (t) SDL_DestroyTexture(t);
    t = nullptr;
}

// The texels of level k that read level-0 texels inside r.
TexelRect AtLevel(const TexelRect& r, int k, int w, int h) {
    // Without this an empty range would gain a texel: 5..5 at level 1 would come out as 2..3.
    if (r.empty()) return r;
    // x1 and y1 are exclusive, so the last texel inside is shifted and 1 added after. At level 1,
    // 3..6 (texels 3, 4, 5) becomes 1..3 (texels 1 and 2). The cap to w and h covers a level whose
    // size was rounded down.
    return {r.x0 >> k, r.y0 >> k, std::min(w, ((r.x1 - 1) >> k) + 1), std::min(h, ((r.y1 - 1) >> k) + 1)};
}

// How a textured primitive samples, from its first proper triangle (as the software backend picks
// per triangle): smooth when enlarged, a halved level per doubling of the reduction when it has
// levels.
struct Sampling {
    bool linear = false;
    int level = 0;
};
// One choice serves the whole command, since a single SDL_RenderGeometry call takes one texture
// and one scale mode. When no triangle has usable indices and a real area, the result is level 0
// without smoothing.
Sampling PickSampling(const DrawVertex* v, const int* idx, uint32_t indexCount, int n, const DrawPaint& p) {
    for (uint32_t k = 0; k + 2 < indexCount; k += 3) {
        int a = idx[k], b = idx[k + 1], c = idx[k + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        float x1 = v[b].x - v[a].x, y1 = v[b].y - v[a].y, x2 = v[c].x - v[a].x, y2 = v[c].y - v[a].y;
        float area = x1 * y2 - x2 * y1;
        // Written as a negated comparison so that a NaN area is skipped as well as a tiny one; the
        // divisions below need a proper area.
        if (!(std::fabs(area) > 1e-9f)) continue;
        float u1 = v[b].u - v[a].u, u2 = v[c].u - v[a].u, w1 = v[b].v - v[a].v, w2 = v[c].v - v[a].v;
        // Texels moved per pixel stepped in x or y, solved from two edges of the triangle. With
        // edges (50,0) and (0,50) and u growing by 100 along the first, dudx is 100 * 50 / 2500 =
        // 2.
        float dudx = (u1 * y2 - u2 * y1) / area, dudy = (u2 * x1 - u1 * x2) / area;
        float dvdx = (w1 * y2 - w2 * y1) / area, dvdy = (w2 * x1 - w1 * x2) / area;
        Sampling s;
        // The determinant is the texel area one pixel covers. At 1:1 it is 1 and sampling stays
        // nearest; drawn at double size it is 0.5 * 0.5 = 0.25, so smoothing applies if the paint
        // allows it.
        s.linear = p.bilinear && std::fabs(dudx * dvdy - dudy * dvdx) < 0.9f;
        float stretch2 = std::max(dudx * dudx + dvdx * dvdx, dudy * dudy + dvdy * dvdy);
        // stretch2 is a squared length, so halving the size divides it by 4. A fivefold reduction
        // starts at 25, then 6.25, then 1.5625, which gives level 2. LevelTexture clamps the level
        // to those the texture has.
        if (p.mipmapped)
            for (float r = stretch2; r >= 4.0f && s.level < 12; r *= 0.25f) ++s.level;
        return s;
    }
    return {};
}

// What a band's look depends on, hashed: its points, width, ends and colour.
uint64_t BandKey(const DrawList& list, const DrawCmd& cmd) {
    // Band reuses a mesh on this key alone, so every input handed to AppendFeatheredBand has to be
    // mixed in here, or a change to it would keep showing the old mesh.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    mix(list.points.data() + cmd.first, sizeof(Vec2) * cmd.count);
    mix(&cmd.halfWidth, sizeof cmd.halfWidth);
    mix(&cmd.paint.color, sizeof cmd.paint.color);
    uint8_t ends = cmd.roundEnds;
    mix(&ends, 1);
    uint32_t n = cmd.count;
    mix(&n, sizeof n);
    return h;
}

}  // namespace

SdlGeometryBackend::SdlGeometryBackend(SDL_Renderer* renderer, SDL_Window* ownWindow)
    : r_(renderer), ownWindow_(ownWindow) {}

SdlGeometryBackend::~SdlGeometryBackend() {
    // Textures go before the renderer, because SDL_DestroyRenderer frees the textures that belong
    // to it and their pointers would then dangle.
    for (auto& [tex, g] : gpu_) {
        for (Level& l : g.levels) Destroy(l.tex);
        Destroy(g.mask.tex);
    }
    Destroy(frame_);
    Destroy(mask_);
    Destroy(layer_);
    // Set when CreateOffscreen made the window, renderer and video subsystem; a renderer passed to
    // Create stays with its caller.
    if (ownWindow_) {
        SDL_DestroyRenderer(r_);
        SDL_DestroyWindow(ownWindow_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

std::unique_ptr<SdlGeometryBackend> SdlGeometryBackend::Create(SDL_Renderer* renderer, std::string& why) {
    if (!renderer) {
        why = "no renderer";
        return nullptr;
    }
    std::unique_ptr<SdlGeometryBackend> b(new SdlGeometryBackend(renderer, nullptr));
    if (!b->Init(why)) return nullptr;
    return b;
}

std::unique_ptr<SdlGeometryBackend> SdlGeometryBackend::CreateOffscreen(std::string& why) {
    // Must precede SDL_InitSubSystem, which is where SDL picks the video driver.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = std::string("no offscreen video: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Window* w = SDL_CreateWindow("Colorbook", 0, 0, 16, 16, SDL_WINDOW_HIDDEN);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
    if (!r) {
        // The error text is taken before the cleanup calls, which could replace it.
        why = std::string("no offscreen renderer: ") + SDL_GetError();
        if (w) SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // From here the backend owns window, renderer and subsystem, so a failed Init releases them
    // through the destructor.
    std::unique_ptr<SdlGeometryBackend> b(new SdlGeometryBackend(r, w));
    if (!b->Init(why)) return nullptr;
    return b;
}

bool SdlGeometryBackend::Init(std::string& why) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r_, &info) != 0) {
        why = SDL_GetError();
        return false;
    }
    name_ = info.name ? info.name : "gpu";
    if (!(info.flags & SDL_RENDERER_ACCELERATED)) {
        why = "the " + name_ + " renderer is not accelerated";
        return false;
    }
    if (!(info.flags & SDL_RENDERER_TARGETTEXTURE)) {
        why = "the " + name_ + " renderer cannot draw into textures";
        return false;
    }
    // The same factors serve colour and alpha: result = source * src + destination * dst.
    auto compose = [](SDL_BlendFactor src, SDL_BlendFactor dst) {
        return SDL_ComposeCustomBlendMode(src, dst, SDL_BLENDOPERATION_ADD, src, dst, SDL_BLENDOPERATION_ADD);
    };
    premul_ = compose(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA);
    // These two drop the source colour and only scale what is already in the target by the mask's
    // alpha. With keepInside_, alpha 255 keeps a pixel and 0 erases it; keepOutside_ does the
    // reverse.
    keepInside_ = compose(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA);
    keepOutside_ = compose(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA);
    // Setting a custom blend mode fails when the renderer does not support it, so a tiny texture
    // settles the question without drawing.
    SDL_Texture* probe = SDL_CreateTexture(r_, kFormat, SDL_TEXTUREACCESS_TARGET, 4, 4);
    bool blends = probe && SDL_SetTextureBlendMode(probe, keepInside_) == 0 &&
                  SDL_SetTextureBlendMode(probe, keepOutside_) == 0 && SDL_SetTextureBlendMode(probe, premul_) == 0 &&
                  SDL_SetRenderDrawBlendMode(r_, premul_) == 0;
    Destroy(probe);
    if (!blends) {
        why = "the " + name_ + " renderer lacks the blend modes premultiplied alpha needs";
        return false;
    }
    // A reported maximum of zero or less counts as 65536. LevelTexture and MaskTexture refuse
    // larger textures.
    maxTexture_ = std::min(info.max_texture_width > 0 ? info.max_texture_width : 1 << 16,
                           info.max_texture_height > 0 ? info.max_texture_height : 1 << 16);
    return true;
}

// ---------------------------------------------------------------- targets

SDL_Texture* SdlGeometryBackend::Target(SDL_Texture*& t, int access) {
    // An existing target is returned without comparing its size, which is why BeginFrame destroys
    // all three when the size changes. The result is null if creation fails.
    if (!t) {
        t = SDL_CreateTexture(r_, kFormat, access, w_, h_);
        if (t) SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
        if (!t) Log::Error(std::string("GPU: cannot make a target: ") + SDL_GetError());
    }
    return t;
}

// The clip is set after the target, because switching to a texture resets SDL's clip.
void SdlGeometryBackend::UseTarget(SDL_Texture* target) {
    SDL_SetRenderTarget(r_, target);
    SDL_RenderSetClipRect(r_, clip_.w >= 0 ? &clip_ : nullptr);
}

void SdlGeometryBackend::BeginFrame(int width, int height) {
    ++frameNo_;
    copies_.NextFrame();
    stats = {};
    readbackValid_ = false;
    // The mask texture still holds its old marks; this flag makes the next Mask call clear it
    // first.
    maskUsed_ = false;
    layerMode_ = Layer::None;
    if (width != w_ || height != h_) {
        Destroy(frame_);
        Destroy(mask_);
        Destroy(layer_);
        w_ = width;
        h_ = height;
    }
    Target(frame_, SDL_TEXTUREACCESS_TARGET);
    // A negative width stands for no clip. A width of 0 is a real, empty clip.
    clip_ = {0, 0, -1, -1};
    UseTarget(frame_);
}

void SdlGeometryBackend::Clear(uint32_t c) {
    // Brings the render target back from the layer to the frame, so that the clear hits the frame.
    FlushLayer();
    SDL_SetRenderDrawColor(r_, Uint8(c & 255), Uint8((c >> 8) & 255), Uint8((c >> 16) & 255), 255);
    SDL_RenderClear(r_);
}

void SdlGeometryBackend::SetClip(const Rect& c) {
    if (c.w < 0) {
        clip_ = {0, 0, -1, -1};
    } else {
        // Edges round outwards so partly covered pixels stay inside: x 10.5 with width 4 becomes
        // 10..15. The far edge is clamped to at least the near one, so the width cannot turn
        // negative and be read as no clip.
        int x0 = std::clamp(int(std::floor(c.x)), 0, w_), y0 = std::clamp(int(std::floor(c.y)), 0, h_);
        int x1 = std::clamp(int(std::ceil(c.x + c.w)), x0, w_), y1 = std::clamp(int(std::ceil(c.y + c.h)), y0, h_);
        clip_ = {x0, y0, x1 - x0, y1 - y0};
    }
    SDL_RenderSetClipRect(r_, clip_.w >= 0 ? &clip_ : nullptr);
}

void SdlGeometryBackend::EndFrame() {
    FlushLayer();
    Trim();
}

const Texture2D& SdlGeometryBackend::Frame() {
    // One readback serves until the next BeginFrame. Call this after EndFrame, since a layer not
    // yet flushed is not part of frame_.
    if (readbackValid_ || !frame_) return readback_;
    if (readback_.width != w_ || readback_.height != h_) readback_.Resize(w_, h_);
    SDL_SetRenderTarget(r_, frame_);
    if (SDL_RenderReadPixels(r_, nullptr, kFormat, readback_.pixels.data(), w_ * 4) != 0)
        Log::Error(std::string("GPU: cannot read the frame back: ") + SDL_GetError());
    for (uint32_t& t : readback_.pixels) t |= 0xFF000000u;
    readback_.MarkChanged();
    readbackValid_ = true;
    return readback_;
}

void SdlGeometryBackend::Present(const SDL_Rect& box) {
    SDL_SetRenderTarget(r_, nullptr);
    SDL_RenderSetClipRect(r_, nullptr);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
    SDL_RenderClear(r_);
    if (frame_) {
        // Copies the pixels as they are, so the frame's alpha has no effect on the window.
        SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(r_, frame_, nullptr, &box);
    }
    SDL_RenderPresent(r_);
}

void SdlGeometryBackend::Finish() {
    if (!frame_) return;
    SDL_SetRenderTarget(r_, frame_);
    uint32_t pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(r_, &one, kFormat, &pixel, 4);  // returns once the frame is drawn
}

// ---------------------------------------------------------------- textures

SdlGeometryBackend::GpuTexture& SdlGeometryBackend::Track(const Texture2D& tex) {
    // Decoding comes first so that the version and size compared below belong to the decoded
    // pixels.
    if (tex.decodePending()) const_cast<Texture2D&>(tex).EnsureDecoded();
    GpuTexture& g = gpu_[&tex];
    g.lastUsed = frameNo_;
    if (g.version == tex.version() && g.width == tex.width && g.height == tex.height) return g;
    bool same = g.width == tex.width && g.height == tex.height;
    // A new entry has width -1, so it never counts as the same size and the whole texture becomes
    // dirty.
    TexelRect r = same ? tex.ChangedSince(g.version) : TexelRect{0, 0, tex.width, tex.height};
    // Each level gathers its own dirty area until it is next drawn. A texture drawn at level 0 for
    // ten frames and then at level 2 still gets all ten frames' changes copied to level 2.
    for (size_t k = 0; k < g.levels.size(); ++k)
        g.levels[k].dirty.Add(AtLevel(r, int(k), g.levels[k].width, g.levels[k].height));
    g.mask.dirty.Add(r);
    g.version = tex.version();
    g.width = tex.width;
    g.height = tex.height;
    return g;
}

SDL_Texture* SdlGeometryBackend::LevelTexture(const Texture2D& tex, int level) {
    if (tex.width <= 0 || tex.height <= 0 || tex.width > maxTexture_ || tex.height > maxTexture_) return nullptr;
    GpuTexture& g = Track(tex);
    MipChain& m = copies_.UploadMips(tex, stats.textureUploads);
    level = std::clamp(level, 0, m.maxLevel());
    const Texture2D& src = m.Level(level);
    // Levels passed over keep a null texture and are created, fully dirty, when first drawn.
    if (g.levels.size() <= size_t(level)) g.levels.resize(size_t(level) + 1);
    Level& l = g.levels[size_t(level)];
    if (!l.tex || l.width != src.width || l.height != src.height) {
        Destroy(l.tex);
        l.tex = SDL_CreateTexture(r_, kFormat, SDL_TEXTUREACCESS_STREAMING, src.width, src.height);
        if (!l.tex) return nullptr;
        SDL_SetTextureBlendMode(l.tex, premul_);
        l.width = src.width;
        l.height = src.height;
        l.dirty = {0, 0, src.width, src.height};
    }
    // The pixel count is compared with the size so that the copy cannot read past the end of the
    // data.
    if (!l.dirty.empty() && src.pixels.size() == size_t(src.width) * src.height) {
        SDL_Rect rect{l.dirty.x0, l.dirty.y0, l.dirty.x1 - l.dirty.x0, l.dirty.y1 - l.dirty.y0};
        // Points at the top left of the dirty rectangle while the pitch stays a full row: with
        // width 64, x0 8 and y0 2 the offset is 2 * 64 + 8 = 136.
        const uint32_t* first = src.pixels.data() + size_t(l.dirty.y0) * src.width + l.dirty.x0;
        SDL_UpdateTexture(l.tex, &rect, first, src.width * 4);
    }
    l.dirty = {};
    return l.tex;
}

SDL_Texture* SdlGeometryBackend::MaskTexture(const Texture2D& tex, int cutoff) {
    if (tex.width <= 0 || tex.height <= 0 || tex.width > maxTexture_ || tex.height > maxTexture_) return nullptr;
    GpuTexture& g = Track(tex);
    const Texture2D& src = copies_.Upload(tex, stats.textureUploads);
    Level& l = g.mask;
    if (!l.tex || l.width != src.width || l.height != src.height) {
        Destroy(l.tex);
        l.tex = SDL_CreateTexture(r_, kFormat, SDL_TEXTUREACCESS_STREAMING, src.width, src.height);
        if (!l.tex) return nullptr;
        SDL_SetTextureBlendMode(l.tex, premul_);
        SDL_SetTextureScaleMode(l.tex, SDL_ScaleModeNearest);
        l.width = src.width;
        l.height = src.height;
        l.dirty = {0, 0, src.width, src.height};
    }
    // A changed cutoff alters every texel's outcome, so the mask is rebuilt whole. One mask is
    // kept per texture, so alternating between two cutoffs rebuilds it each time.
    if ((!l.dirty.empty() || g.maskCutoff != cutoff) && src.pixels.size() == size_t(src.width) * src.height) {
        scratch_.resize(src.pixels.size());
        // At cutoff 128, alpha 127 becomes clear and 128 opaque white, with nothing in between.
        for (size_t i = 0; i < src.pixels.size(); ++i)
            scratch_[i] = int(src.pixels[i] >> 24) >= cutoff ? 0xFFFFFFFFu : 0u;
        SDL_UpdateTexture(l.tex, nullptr, scratch_.data(), src.width * 4);
    }
    l.dirty = {};
    g.maskCutoff = cutoff;
    return l.tex;
}

// Entries are keyed by address, so this has to run before a texture's address is reused; a new
// texture there with the same size and version would pass for the old one.
void SdlGeometryBackend::Forget(const Texture2D* texture) {
    copies_.Forget(texture);
    auto it = gpu_.find(texture);
    if (it == gpu_.end()) return;
    for (Level& l : it->second.levels) Destroy(l.tex);
    Destroy(it->second.mask.tex);
    gpu_.erase(it);
}

void SdlGeometryBackend::Trim() {
    copies_.Trim();
    // A band not drawn this frame has changed or gone (one being traced changes every frame).
    for (auto it = bands_.begin(); it != bands_.end();) {
        if (it->second.lastUsed != frameNo_) it = bands_.erase(it);
        else ++it;
    }
    for (auto it = gpu_.begin(); it != gpu_.end();) {
        // Unlike bands, textures survive some frames unused, which saves copying them again when
        // they soon return. The signed difference of exactly kKeepFrames still keeps the entry.
        if (frameNo_ - it->second.lastUsed > TextureCache::kKeepFrames) {
            for (Level& l : it->second.levels) Destroy(l.tex);
            Destroy(it->second.mask.tex);
            it = gpu_.erase(it);
        } else {
            ++it;
        }
    }
}

// ---------------------------------------------------------------- drawing

void SdlGeometryBackend::Draw(const DrawList& list, const DrawCmd& cmd) {
    Layer want = cmd.paint.mask == DrawMask::VisibleInside    ? Layer::Inside
                 : cmd.paint.mask == DrawMask::VisibleOutside ? Layer::Outside
                                                              : Layer::None;
    // With no marks, everything counts as outside, so such a primitive can be drawn straight onto
    // the frame without a layer.
    if (want != Layer::None && !maskUsed_) {
        if (want == Layer::Inside) return;  // nothing marked: nothing inside
        want = Layer::None;
    }
    // Neighbouring primitives of one mode share a layer. For Inside, Inside, None, the first two
    // reach the frame together before the third is drawn, which keeps the drawing order.
    if (want != layerMode_) {
        FlushLayer();
        if (want != Layer::None) BeginLayer(want);
    }
    if (cmd.kind == DrawCmd::Triangles) Triangles(list, cmd);
    else if (cmd.kind == DrawCmd::Band) Band(list, cmd);
}

void SdlGeometryBackend::Triangles(const DrawList& list, const DrawCmd& cmd) {
    const DrawVertex* v = list.vertices.data() + cmd.first;
    const int* idx = cmd.sharedIndices ? cmd.sharedIndices : list.indices.data() + cmd.indexFirst;
    SDL_Texture* tex = nullptr;
    if (const Texture2D* t = cmd.paint.texture) {
        Sampling s = PickSampling(v, idx, cmd.indexCount, int(cmd.count), cmd.paint);
        tex = LevelTexture(*t, s.level);
        if (!tex) return;
        SDL_SetTextureScaleMode(tex, s.linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    } else {
        // Untextured geometry blends by the renderer's draw mode; textures carry the blend mode
        // set when they were created.
        SDL_SetRenderDrawBlendMode(r_, premul_);
    }
    Submit(list, cmd, tex, ColorOf(cmd.paint.color));
}

// The command's vertices (texel coordinates made 0..1, as SDL takes them) and its proper
// triangles.
void SdlGeometryBackend::Submit(const DrawList& list, const DrawCmd& cmd, SDL_Texture* tex, SDL_Color color) {
    const DrawVertex* v = list.vertices.data() + cmd.first;
    const int* idx = cmd.sharedIndices ? cmd.sharedIndices : list.indices.data() + cmd.indexFirst;
    int n = int(cmd.count);
    float iu = 0, iv = 0;
    if (tex && cmd.paint.texture) {
        // Divides by the level 0 size even when a smaller level is bound, since 0..1 coordinates
        // fit any level: u 64 in a texture 128 wide is 0.5 on each.
        iu = 1.0f / float(cmd.paint.texture->width);
        iv = 1.0f / float(cmd.paint.texture->height);
    }
    verts_.resize(size_t(n));
    // SDL refuses a whole draw over a coordinate outside 0..1, which the edge of a mesh mapped
    // onto its whole texture reaches by a rounding error; the software backend clamps texels
    // to the edge, the same here.
    for (int i = 0; i < n; ++i)
        verts_[size_t(i)] = {{v[i].x, v[i].y}, color, {Clamp01(v[i].u * iu), Clamp01(v[i].v * iv)}};
    idx_.clear();
    for (uint32_t k = 0; k + 2 < cmd.indexCount; k += 3) {
        int a = idx[k], b = idx[k + 1], d = idx[k + 2];
        // SDL_RenderGeometry rejects the whole call over one index out of range, so only the
        // faulty triangle is left out.
        if (a < 0 || b < 0 || d < 0 || a >= n || b >= n || d >= n) continue;
        idx_.insert(idx_.end(), {a, b, d});
    }
    Geometry(tex, verts_.data(), n, idx_);
}

void SdlGeometryBackend::Geometry(SDL_Texture* tex, const SDL_Vertex* v, int n, const std::vector<int>& idx) {
    if (idx.empty()) return;
    if (SDL_RenderGeometry(r_, tex, v, n, idx.data(), int(idx.size())) != 0) {
        if (!geometryFailed_) Log::Error(std::string("GPU: a draw failed: ") + SDL_GetError());
        geometryFailed_ = true;
        return;
    }
    stats.triangles += static_cast<long long>(idx.size() / 3);
}

void SdlGeometryBackend::Band(const DrawList& list, const DrawCmd& cmd) {
    // The mesh is built when the key is new and reused otherwise. Stamping lastUsed on each draw
    // is what keeps it through Trim.
    auto [it, made] = bands_.try_emplace(BandKey(list, cmd));
    CachedBand& band = it->second;
    band.lastUsed = frameNo_;
    if (made)
        AppendFeatheredBand(list.points.data() + cmd.first, int(cmd.count), cmd.halfWidth, cmd.roundEnds,
                            cmd.paint.color, band.mesh);
    if (band.mesh.indices.empty()) return;
    SDL_SetRenderDrawBlendMode(r_, premul_);
    Geometry(nullptr, band.mesh.vertices.data(), int(band.mesh.vertices.size()), band.mesh.indices);
}

// ---------------------------------------------------------------- masks

void SdlGeometryBackend::Mask(const DrawList& list, const DrawCmd& cmd) {
    if (cmd.kind != DrawCmd::Triangles || !Target(mask_, SDL_TEXTUREACCESS_TARGET)) return;
    // The open layer was drawn for the marks as they stand, so it must be flushed before they
    // change.
    FlushLayer();
    SDL_SetRenderTarget(r_, mask_);
    // Marks are made over the whole target; the clip limits the masked primitives instead, when
    // they are drawn into the layer.
    SDL_RenderSetClipRect(r_, nullptr);
    // Cleared only for the first mark since BeginFrame or ClearMask. Later ones add to it, so
    // several masks act as their union.
    if (!maskUsed_) {
        SDL_SetRenderDrawColor(r_, 0, 0, 0, 0);
        SDL_RenderClear(r_);
        maskUsed_ = true;
    }
    SDL_Texture* tex = cmd.paint.texture ? MaskTexture(*cmd.paint.texture, cmd.maskCutoff) : nullptr;
    if (!tex) SDL_SetRenderDrawBlendMode(r_, premul_);
    Submit(list, cmd, tex, {255, 255, 255, 255});
    UseTarget(frame_);
}

void SdlGeometryBackend::ClearMask() {
    FlushLayer();
    maskUsed_ = false;
}

void SdlGeometryBackend::BeginLayer(Layer mode) {
    if (!Target(layer_, SDL_TEXTUREACCESS_TARGET)) return;
    SDL_SetRenderTarget(r_, layer_);
    // The layer is cleared whole because FlushLayer copies it whole; leftovers outside the clip
    // would otherwise show. The clip is then put back for the primitives.
    SDL_RenderSetClipRect(r_, nullptr);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 0);
    SDL_RenderClear(r_);
    SDL_RenderSetClipRect(r_, clip_.w >= 0 ? &clip_ : nullptr);
    layerMode_ = mode;
}

// The masked primitives drawn since BeginLayer, kept where the mask says, go onto the frame.
void SdlGeometryBackend::FlushLayer() {
    if (layerMode_ == Layer::None) return;
    // The render target must still be the layer here. The clip is lifted because it may have
    // changed since the primitives were drawn, and they were already clipped on their way in.
    SDL_RenderSetClipRect(r_, nullptr);
    SDL_SetTextureBlendMode(mask_, layerMode_ == Layer::Inside ? keepInside_ : keepOutside_);
    // Multiplies the layer by the mask: in Inside mode a layer pixel under mask alpha 0 drops to
    // zero in colour and alpha, so the copy below leaves the frame unchanged there.
    SDL_RenderCopy(r_, mask_, nullptr, nullptr);
    SDL_SetRenderTarget(r_, frame_);
    SDL_RenderSetClipRect(r_, nullptr);
    SDL_SetTextureBlendMode(layer_, premul_);
    SDL_RenderCopy(r_, layer_, nullptr, nullptr);
    layerMode_ = Layer::None;
    UseTarget(frame_);
}

}  // namespace cb
