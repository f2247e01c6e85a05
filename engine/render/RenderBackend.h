#pragma once
// Who turns a frame's draw lists into pixels. The scene renderer walks the cameras and the UI,
// fills draw lists and hands their primitives here in drawing order; a backend draws them into
// a frame of its own: the software rasteriser (CpuBackend.h) or a GPU one the platform installs.
// Nothing above the platform knows which one draws.
//
// One frame:
//   BeginFrame(w, h); Clear(c)?;
//   per camera: SetClip(none); Clear(bg)?; ClearMask(); Mask(list, cmd)...; Draw(list, cmd)...; ClearMask();
//   UI: SetClip(cmd.clip); Draw(list, cmd)...;
//   EndFrame();
// Frame() is the picture drawn, for screenshots and tests.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"

namespace cb {

struct BackendStats {
    long long triangles = 0;  // triangles drawn (a band counts as what it became)
    int textureUploads = 0;   // textures read again because their version moved
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // Names the backend in the log: "cpu", or the GPU driver in use.
    virtual const char* name() const = 0;

    // A frame of width x height pixels starts; stats start again from zero.
    virtual void BeginFrame(int width, int height) = 0;
    // The whole frame (not only the clip) becomes one opaque colour.
    virtual void Clear(uint32_t opaque) = 0;
    // Screen pixels, top-left origin; w < 0: the whole frame.
    virtual void SetClip(const Rect& clip) = 0;
    // A mask's triangles mark where the masked primitives of the camera show (texels with alpha
    // at or above the command's maskCutoff); ClearMask drops every mark.
    virtual void Mask(const DrawList& list, const DrawCmd& cmd) = 0;
    virtual void ClearMask() = 0;
    // One primitive (Triangles or Band) over what is there, premultiplied alpha throughout.
    virtual void Draw(const DrawList& list, const DrawCmd& cmd) = 0;
    virtual void EndFrame() = 0;
    // A screen will soon come over everything this frame has drawn so far (a completion screen
    // fading in over the picture): a backend that keeps a copy of the frame under such a screen
    // may start making it now, a little a frame, so that the screen's first frame draws only it.
    virtual void BackdropHere() {}

    // The last frame: width x height, opaque, row 0 at the top.
    virtual const Texture2D& Frame() = 0;
    // A texture about to be drawn for the first time, read now, in a frame with time to spare.
    virtual void Prepare(const Texture2D&) {}
    // Frames of width x height pixels are coming (a scene's first frame): a backend that draws
    // into memory of its own may make it now.
    virtual void Reserve(int /*width*/, int /*height*/) {}
    // The texture goes away: whatever copy the backend keeps goes with it.
    virtual void Forget(const Texture2D* texture) = 0;

    BackendStats stats;
};

}  // namespace cb
