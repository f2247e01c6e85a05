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
    Color color;  // the image's colour (what a palette button offers)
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

// Steers a finger so that the pen rubs the whole current area, as a player following the shape
// with their eyes would: to the nearest part not yet passed over, along a path that stays inside
// the area (through its necks and around its holes), at most 0.08 world units a frame. The path
// runs on a grid of half the sweep spacing whose cells lie in the area or within half a cell of
// it. A part the pen cannot walk to (another island of the same area) is reached by a fast swipe
// straight at it; a part the pen still does not reach is given up, and once every part has been
// passed over the sweep starts again.
class RubSteering {
public:
    explicit RubSteering(float spacing = 0.12f);
    bool empty() const { return targets_.empty(); }
    // Where the finger goes this frame, from where it is. The move may leave the screen: the
    // caller lifts the finger and puts it down again where there is room (the pen follows the
    // finger's movement, not its position).
    Vec2 Next(Vec2 finger);
    size_t remaining() const;  // sweep points not passed over yet
    // A point about `ahead` world units along a path inside the area from `from` towards `to`
    // (`to` itself when the straight way is free or no path joins them).
    Vec3 Toward(Vec3 from, Vec3 to, float ahead);

private:
    struct Cell {
        Vec3 world;  // the cell's point inside the area
        bool usable = false;
        bool target = false;
        bool visited = false;
    };
    int CellAt(Vec3 world) const;  // the nearest usable cell, -1 when none
    void MarkVisited(Vec3 pen);
    bool Plan(Vec3 pen);             // a path to the nearest target not visited; false: none left
    Vec3 Step(Vec3 pen, int depth);  // the pen's wanted displacement this frame

    GameObject* area_ = nullptr;
    Vec3 lo_{};              // local corner of the grid
    float cx_ = 0, cy_ = 0;  // local cell size
    int cols_ = 0, rows_ = 0;
    float cell_ = 0.06f;  // world cell size
    std::vector<Cell> cells_;
    std::vector<int> targets_;
    std::vector<int> path_;  // cells to walk through, next first
    size_t along_ = 0;
    int flickTo_ = -1;  // a target across a gap, swiped at straight
    int flickFrames_ = 0;
    float best_ = 1e9f;
    int stalled_ = 0;
};

}  // namespace cb
