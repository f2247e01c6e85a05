#pragma once
// What a player would see of the colouring, read without changing anything: for the automation
// bot (which then presses through real pointer events at these screen positions) and for tests.
//
//   auto s = PaintPhaseQuery::Read();
//   if (s.phase == PlayPhase::Palette && s.correctButton >= 0)
//       tap(s.paletteButtons[s.correctButton].screenCenter);
//   if (s.phase == PlayPhase::Painting)
//       for (Vec3 p : PaintPhaseQuery::AreaSweep(0.08f)) steer the finger so the pen goes to p;
//   if (s.doneShowing) tap(s.doneButton.screenCenter);
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Button.h"

namespace cb {

enum class PlayPhase {
    None,            // no picture placed
    Outline,         // tracing (or waiting for the first palette)
    PaletteOpening,  // a palette routine is moving towards showing the palette (or picking)
    Palette,         // the palette is showing: pick a colour
    Painting,        // painting the current area
    Completed,       // the last area's done press has happened
};

const char* ToString(PlayPhase phase);

struct UiTarget {
    Button* button = nullptr;
    std::string path;         // object path, as the scene dump names it
    Vec2 screenCenter{0, 0};  // pixels, top-left origin
    bool interactable = false;
    Color color;              // the image's colour (what a palette button offers)
};

struct PaintPhaseState {
    PlayPhase phase = PlayPhase::None;
    int areaIndex = -1;  // the area painter's index (-1 before the first area)
    int areaCount = 0;
    int paletteArea = -1;  // the area the palette's colours are for (its selected area)
    std::vector<UiTarget> paletteButtons;
    int correctButton = -1;  // the palette button with that area's correct colour, -1 if none
    bool paletteShowing = false;
    bool doneShowing = false;
    UiTarget doneButton;
    UiTarget undoButton;
    float coverage = 0;   // share of the current area in the picked colour
    float threshold = 0;  // what the done button compares it with
};

struct PaintPhaseQuery {
    static PaintPhaseState Read();
    // Points inside the current area on a grid of `spacing` world units, row by row in alternating
    // directions, so moving the pen through them in order rubs the whole area.
    static std::vector<Vec3> AreaSweep(float spacing);
    // The pen's world position (where paint lands); (0, 0, 0) when there is no pen.
    static Vec3 PenPosition();
    // How far the finger must move on screen (pixels, y down) to move the pen by a world
    // displacement: the swipe pad reads the finger through the main camera.
    static Vec2 ScreenDelta(Vec3 worldDelta);
    static UiTarget Target(Button* button);
};

// Steers a finger so that the pen rubs the whole current area: towards the points of a sweep in
// turn, at most 0.08 world units a frame. The straight way to a point of a concave area may lead
// out of it; the pen then rests on the border, and after 15 frames without progress the point is
// given up.
class RubSteering {
public:
    explicit RubSteering(float spacing = 0.12f) : sweep_(PaintPhaseQuery::AreaSweep(spacing)) {}
    bool empty() const { return sweep_.empty(); }
    // Where the finger goes this frame, from where it is.
    Vec2 Next(Vec2 finger);

private:
    std::vector<Vec3> sweep_;
    size_t next_ = 0;
    float best_ = 1e9f;
    int stalled_ = 0;
};

}  // namespace cb
