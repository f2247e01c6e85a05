#pragma once
// Draws a world into a frame the size of the screen: cameras by depth, each filling a draw list
// from the enabled renderers of its layers and submitting it sorted by sorting order, then farther
// z first; then the UI canvases' graphics in their tree order; then overlay labels. Text is laid
// out here into lines whose textures are kept while they are drawn. What turns the primitives
// into pixels is the backend (RenderBackend.h): the software rasteriser unless the platform
// installs another.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace cb {

class Camera;
class GameObject;
class Renderer;
class Text;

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
    // Before a scene's first frame, which draws everything at once: the frame at the screen's
    // size, the art its UI shows decoded and read, the lines of its texts made.
    void SceneLoaded(World& world) override;
    void Draw(World& world, int width, int height);

    // The last frame drawn: width x height, opaque, row 0 at the top.
    const Texture2D& frame() const { return backend_->Frame(); }
    const RenderStats& stats() const { return stats_; }
    // Colour of the bars and of a frame no camera clears.
    Color background = Color::Black();

    // The texts a coming screen shows for the first time (the completion screen's title and
    // labels: every text under `root`, shown or not): their lines are made ahead, one text after
    // each frame that drew quickly, and kept until they are drawn instead of going after a while
    // unused. The lines are each text's as it then stands, at its size on the screen then.
    void MakeTextAhead(const GameObject& root);
    // One text's lines as they will be once it reads `as` (a value the screen sets as it comes).
    void MakeTextAhead(const Text& text, std::string as);
    // Art a coming screen shows for the first time: read by the backend while the screen is
    // coming (ScreenComing), one piece after a frame that drew quickly, once its texts are made.
    void ReadAhead(const std::shared_ptr<Texture2D>& art);
    // The texts still waiting to be made.
    size_t textsAhead() const { return textAhead_.size(); }
    // A render this short leaves room for making a text ahead (seconds).
    static constexpr double kQuietRender = 0.003;
    // Frames a line made ahead is kept for unused at most.
    static constexpr long long kAheadKeepFrames = 60 * 60 * 5;

    // A screen is about to come over the whole frame, within the next `frames` frames (the
    // completion screen, a second ahead): meanwhile the backend may keep a copy of the frame as
    // it stands under the UI, made a little a frame (RenderBackend::BackdropHere), so that the
    // screen's first frame draws only the UI over it. The lines made ahead are read by the
    // backend meanwhile, one after each frame that drew quickly.
    void ScreenComing(int frames) { screenComing_ = std::max(screenComing_, frames); }

    // Draws with another backend from the next frame on (nullptr: the software one).
    void SetBackend(std::unique_ptr<RenderBackend> backend);
    RenderBackend& backend() { return *backend_; }

private:
    struct CachedText {
        std::shared_ptr<Texture2D> tex;
        long long lastUsed = 0;
        bool ahead = false;  // made ahead and not drawn yet
        bool read = false;   // and read by the backend ahead
    };
    void DrawCamera(Camera& cam);
    void DrawUi(World& world);
    void DrawOverlay(World& world);
    void Submit(const DrawList& list, const DrawCmd& cmd);
    // box: the text's rectangle in pixel units of a local space that toScreen maps to screen
    // pixels with a bottom-left origin.
    void DrawTextBlock(const std::string& text, const std::string& fontFile, int px, int anchor, bool wrap,
                       float spacing, Rect box, const Affine2& toScreen, Color color);
    std::shared_ptr<Texture2D> TextLineTexture(const std::string& font, int px, const std::string& line,
                                               bool ahead = false);
    // Makes the lines of the oldest text still waiting; false when none waits.
    bool MakeOneTextAhead();
    // Has the backend read a line made ahead that it has not; false when none is left.
    bool ReadOneTextAhead();
    // The same for the art asked for ahead.
    bool ReadOneArtAhead();
    void TrimCache();

    RenderStats stats_;
    std::unique_ptr<RenderBackend> backend_;
    int width_ = 1, height_ = 1;
    std::unordered_map<std::string, CachedText> textCache_;
    struct TextAhead {
        Ref<Text> text;
        std::optional<std::string> as;
    };
    std::deque<TextAhead> textAhead_;
    std::vector<std::weak_ptr<Texture2D>> artAhead_;
    std::vector<Renderer*> renderers_;
    std::vector<uint8_t> seen_;
    DrawList list_, masks_, text_;
    long long frameNo_ = 0;
    int screenComing_ = 0;
};

}  // namespace cb
