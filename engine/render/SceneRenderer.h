#pragma once
// Draws a world into an RGBA frame the size of the screen, in software, so the window and the
// headless runs show the same pixels: cameras by depth, each filling a draw list from the enabled
// renderers of its layers and drawing it sorted by sorting order, then farther z first; then the
// UI canvases' graphics in their tree order; then overlay labels.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/DrawList.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace cb {

class Camera;
class Renderer;

struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    long long triangles = 0;
    int textureUploads = 0;  // textures re-read this frame because their version moved
};

class SceneRenderer : public WorldSystem {
public:
    SceneRenderer();
    ~SceneRenderer() override;

    void Render(World& world) override;  // at the screen size (Screen::width/height)
    void Draw(World& world, int width, int height);

    // The last frame drawn: width x height, opaque, row 0 at the top.
    const Texture2D& frame() const { return frame_; }
    const RenderStats& stats() const { return stats_; }
    // Colour of the bars and of a frame no camera clears.
    Color background = Color::Black();

    // Prepares a texture for drawing; returns the renderer's copy (premultiplied alpha), reading the
    // texels again only when the texture's version changed since the last call. Public for the
    // benchmark of a paint texture changing every frame.
    const Texture2D& Upload(const Texture2D& tex) { return UploadMips(tex).Level(0); }
    MipChain& UploadMips(const Texture2D& tex);

private:
    struct Cached {
        uint64_t version = 0;
        int width = -1, height = -1;
        MipChain mips;
        long long lastUsed = 0;
    };
    struct CachedText {
        std::shared_ptr<Texture2D> tex;
        long long lastUsed = 0;
    };
    void DrawCamera(Camera& cam);
    void DrawUi(World& world);
    void DrawOverlay(World& world);
    void Rasterise(const DrawList& list, const DrawCmd& cmd);
    // box: the text's rectangle in pixel units of a local space that toScreen maps to screen
    // pixels with a bottom-left origin.
    void DrawTextBlock(const std::string& text, const std::string& fontFile, int px, int anchor, bool wrap,
                       float spacing, Rect box, const Affine2& toScreen, Color color);
    std::shared_ptr<Texture2D> TextLineTexture(const std::string& font, int px, const std::string& line);
    void TrimCache();

    Texture2D frame_;
    RenderStats stats_;
    std::unique_ptr<Rasterizer> raster_;
    std::unordered_map<const Texture2D*, Cached> cache_;
    std::unordered_map<std::string, CachedText> textCache_;
    std::vector<Renderer*> renderers_;
    std::vector<uint8_t> seen_;
    DrawList list_, masks_;
    long long frameNo_ = 0;
};

}  // namespace cb
