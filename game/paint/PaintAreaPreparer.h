#pragma once
// Sets up a picture's paint textures before the colouring needs them: while the outline is
// traced, a band of rows a frame, each area's texture is cleared and its coverage rasterised at
// the size the area will ask for when painting starts. The frame where painting starts then
// only takes what is ready (PaintableTexture::Prepare), instead of making two or more large
// textures at once. Whatever is not ready by then is finished there, as it always was. After
// the areas it decodes the art waiting in ArtAhead, one piece in a frame that followed a short
// one (under half the 120 fps budget, by the clock).
#include <chrono>
#include <cstddef>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/services/device/ProcessorType.h"

namespace cb {

class PaintColors;

class PaintAreaPreparer : public Component {
public:
    Ref<PaintColors> painter;
    int rowsPerFrame = 128;  // about a millisecond of set-up on a phone
    int waitFrames = 2;      // the frames right after a picture is placed are busy enough

    void Update() override;
    bool done() const { return done_; }

private:
    int frames_ = 0;
    std::size_t next_ = 0;  // the area being prepared
    bool begun_ = false;    // whether its preparation has been asked for
    bool deviceRead_ = false;
    ProcessorType type_{};
    int frequency_ = 0;
    bool done_ = false;
    static constexpr std::chrono::microseconds kRoomyFrame{4000};
    std::optional<std::chrono::steady_clock::time_point> lastUpdate_;
};

}  // namespace cb
