#pragma once
// Frames the area being painted inside the part of the screen the controls leave free: below the
// caption and the top buttons, above the palette and the done button, whatever the screen's size
// and shape. Only the main camera is moved; the camera controller keeps the pen and particle
// cameras on the same view, and the pen keeps its own size on screen.
//
// An area is shown whole and as large as the room allows, but never closer than kMaxZoom times
// the whole picture's framing, so the outlines keep their weight; closer in, the view keeps as
// much of the rest of the picture as it can. An area that would come less than kMinZoom times
// closer than the whole picture is shown with the whole picture instead: the rest of the picture
// would otherwise reach under the caption or off the screen for almost no gain. Main, gallery and
// special pictures are framed alike.
//
// Nor is anything painted shown larger than kMaxPixelsPerUnit: a finger sweeps about as many pixels a
// second on any screen, and the brush is a fixed size in world units, so a picture drawn larger
// takes longer to rub. On a tablet the whole picture would otherwise show at nearly twice a
// phone's scale and its largest areas take twice as long; there it keeps some room around it.
//
// While the outline is traced the whole picture shows, clear of the top controls by the pen's
// height (the pen rides above a segment along the picture's top) and of the bottom ones.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace cb {

class PaintColors;

// A box on the screen in pixels, top-left origin.
struct ScreenBox {
    float left = 0, top = 0, right = 0, bottom = 0;
    float width() const { return right - left; }
    float height() const { return bottom - top; }
    bool Contains(const ScreenBox& o, float slack = 0.5f) const {
        return o.left >= left - slack && o.right <= right + slack && o.top >= top - slack && o.bottom <= bottom + slack;
    }
    bool Overlaps(const ScreenBox& o) const {
        return o.left < right && left < o.right && o.top < bottom && top < o.bottom;
    }
};

// Where the main camera goes: its orthographic size and world position.
struct Framing {
    float size = 5;
    Vec2 centre{0, 0};
};

struct AreaFraming {
    // Kept between the framed picture and the controls, in pixels of a 540 x 960 screen.
    static constexpr float kMarginPixels = 16;
    static constexpr float kSideShare = 0.075f;  // of the screen's width, on each side
    static constexpr float kSeconds = 0.6f;
    static constexpr float kMaxZoom = 1.5f;
    static constexpr float kMinZoom = 1.3f;
    static constexpr float kMaxPixelsPerUnit = 200;

    // The free box of a w x h screen between `top` controls (the box starts below the lowest of
    // them) and `bottom` ones (it ends above the highest); their screen rectangles, top-left origin.
    static ScreenBox FreeBetween(const std::vector<Rect>& top, const std::vector<Rect>& bottom, float w, float h);
    // The free box of the current play screen: the level manager's caption and the canvas's
    // other controls along the top, the gameplay screen's palette and done button (shown or not)
    // and the controls along the bottom.
    static ScreenBox FreeRect();
    // The camera that shows `box` (world units) whole and as large as it fits inside `free` on a
    // w x h screen, centred in it; no smaller a size than `minSize`.
    static Framing Fit(const Bounds& box, const ScreenBox& free, float w, float h, float minSize = 0);
    // The world box of the picture the painter belongs to: its areas, lines and scenery.
    static Bounds PictureBox(const PaintColors& painter);
    // The framing of the painter's area `index` (the whole picture when there is no such area)
    // inside `free` on a w x h screen.
    static Framing ForArea(const PaintColors& painter, int index, const ScreenBox& free, float w, float h);
    // Moves the main camera over `seconds` to frame the painter's area `index` on this screen.
    static void FrameArea(const PaintColors& painter, int index, float seconds = kSeconds);

    // The pen's body rises about this share of the screen's height above its nib (it keeps its
    // size on the screen): a segment along the picture's top holds the pen up there.
    static constexpr float kPenRise = 0.25f;
    // The free box while an outline is traced: below the top controls with room for the pen's
    // body above the picture, above the controls along the bottom (the palette and the done
    // button do not show yet).
    static ScreenBox TracingRect();
    // The whole picture as large as it fits inside `free` on a w x h screen, for tracing.
    static Framing ForTracing(const PaintColors& painter, const ScreenBox& free, float w, float h);
};

}  // namespace cb
