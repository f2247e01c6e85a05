#pragma once
// Draws the frame with the GPU through SDL's renderer: every primitive becomes textured triangles
// with per-vertex colour (SDL_RenderGeometry) in a target texture the size of the game, which
// the window shows inside its letterbox. Textures are copied to the GPU once and afterwards only
// inside the rectangles that changed; masks are a render target the masked primitives are
// multiplied by. Blending is premultiplied alpha, as in the software backend, so both show the
// same picture.
#include <SDL.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderBackend.h"
#include "engine/render/TextureCache.h"
#include "platform/sdl/FeatheredBand.h"

namespace cb {

class SdlGeometryBackend : public RenderBackend {
public:
    // nullptr, with why, when the renderer is not accelerated or cannot draw into textures with
    // the blend modes needed.
    static std::unique_ptr<SdlGeometryBackend> Create(SDL_Renderer* renderer, std::string& why);
    // Headless: SDL's offscreen video driver with an accelerated renderer of its own (on a
    // machine without a graphics card, Mesa's software OpenGL); the frame is read back for
    // screenshots.
    static std::unique_ptr<SdlGeometryBackend> CreateOffscreen(std::string& why);
    ~SdlGeometryBackend() override;

    const char* name() const override { return name_.c_str(); }
    void BeginFrame(int width, int height) override;
    void Clear(uint32_t opaque) override;
    void SetClip(const Rect& clip) override;
    void Mask(const DrawList& list, const DrawCmd& cmd) override;
    void ClearMask() override;
    void Draw(const DrawList& list, const DrawCmd& cmd) override;
    void EndFrame() override;
    const Texture2D& Frame() override;
    void Forget(const Texture2D* texture) override;

    // Shows the last frame in the window at `box` (drawable pixels), black around it.
    void Present(const SDL_Rect& box);
    // Waits until the GPU has drawn all that was submitted (a benchmark stops its clock before).
    void Finish();

private:
    struct Level {
        SDL_Texture* tex = nullptr;
        int width = 0, height = 0;
        TexelRect dirty;  // what changed since it was last copied
    };
    struct GpuTexture {
        uint64_t version = 0;
        int width = -1, height = -1;
        std::vector<Level> levels;
        Level mask;  // white where the texels mark a mask
        int maskCutoff = -1;
        long long lastUsed = 0;
    };
    enum class Layer { None, Inside, Outside };
    // A band's triangles, kept while the band is drawn unchanged (the outline, once traced).
    struct CachedBand {
        BandMesh mesh;
        long long lastUsed = 0;
    };

    SdlGeometryBackend(SDL_Renderer* renderer, SDL_Window* ownWindow);
    bool Init(std::string& why);
    SDL_Texture* Target(SDL_Texture*& t, int access);
    void UseTarget(SDL_Texture* target);
    GpuTexture& Track(const Texture2D& tex);
    SDL_Texture* LevelTexture(const Texture2D& tex, int level);
    SDL_Texture* MaskTexture(const Texture2D& tex, int cutoff);
    void Triangles(const DrawList& list, const DrawCmd& cmd);
    void Submit(const DrawList& list, const DrawCmd& cmd, SDL_Texture* tex, SDL_Color color);
    void Geometry(SDL_Texture* tex, const SDL_Vertex* v, int n, const std::vector<int>& idx);
    void Band(const DrawList& list, const DrawCmd& cmd);
    void BeginLayer(Layer mode);
    void FlushLayer();
    void Trim();

    SDL_Renderer* r_;
    SDL_Window* ownWindow_;  // the offscreen window, when this backend made its own renderer
    std::string name_;
    SDL_BlendMode premul_{}, keepInside_{}, keepOutside_{};
    SDL_Texture* frame_ = nullptr;
    SDL_Texture* mask_ = nullptr;
    SDL_Texture* layer_ = nullptr;
    int w_ = 0, h_ = 0, maxTexture_ = 0;
    SDL_Rect clip_{0, 0, -1, -1};
    bool maskUsed_ = false;
    bool geometryFailed_ = false;  // said once in the log
    Layer layerMode_ = Layer::None;
    TextureCache copies_;
    std::unordered_map<const Texture2D*, GpuTexture> gpu_;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> idx_;
    std::vector<uint32_t> scratch_;
    std::unordered_map<uint64_t, CachedBand> bands_;
    Texture2D readback_;
    bool readbackValid_ = false;
    long long frameNo_ = 0;
};

}  // namespace cb
