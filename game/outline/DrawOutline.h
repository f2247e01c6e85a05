#pragma once
// The outline phase of a picture. Holding the pad lowers the pen; once it is fully down the
// follower carries it along the current segment and the segment's line is revealed up to it.
// Lifting after the pen reached the end completes the segment (sound, particle, scenery) and the
// pen travels to the next one; after the last one the palette opens and painting takes over.
//
// Per segment, SegmentState: waiting -> tracing <-> paused -> reached (spline cleared) ->
// after-end (the pen drifts towards the ending point, or draws the stray line on eraser
// pictures) -> completed on lift, and the next segment waits; after the last one the outline is
// finished. Undo returns the current or the previous segment to waiting. Every change of state
// goes through Enter, which keeps `hasReached` and `followExtra` in step with it.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/spline/SplineFollower.h"
#include "game/outline/OutlinePath.h"
#include "game/pens/DrawingBase.h"

namespace cb {

class PenControl;
class PenAnimation;
class Camera;

class DrawOutline : public DrawingBase {
public:
    enum class SegmentState {
        Waiting,   // pen up, nothing revealed on this segment yet
        Tracing,   // pen fully down: the follower moves and the line is revealed up to the pen
        Paused,    // lifted before the end: the line stays as far as it got
        Reached,   // the follower is at the end; its spline is cleared
        AfterEnd,  // still held past the end: the drift or the stray line
        Finished,  // every segment is completed; painting has taken over
    };

    static inline DrawOutline* Instance = nullptr;

    bool StartEventCall = false;             // the once-only outline-complete check has run
    Ref<SplineFollower> OutlineFollower;     // on the pen object
    Ref<GameObject> AudioObj;                // the pen's line-drawing sound object
    std::vector<Ref<OutlinePath>> Outlines;  // tracing order
    Ref<OutlinePath> SelectedPath;
    Ref<PenControl> Controller;
    int index = 0;  // equals Outlines.size() once the outline is finished
    // Views of the segment's state (written by Enter only): reached or after the end; the
    // after-end movement has started (it stays set once the outline is finished).
    bool hasReached = false;
    bool DotsModified = false;  // the pen has been fully down on this segment once
    bool followExtra = false;
    Vec3 end{0, 0, 0};    // where the pen ends its stray line
    Ref<GameObject> pen;  // the pen while it draws a stray line
    int index1 = 0;       // the erase sequence's segment
    AnimatorStateInfo info;
    float lastNormalizedTime = 0;

    // Seconds of the after-end movements.
    static constexpr float kDriftSeconds = 1.6f;
    // The drift past a segment's end stays this share of the view's shorter side inside its edges.
    static constexpr float kViewInset = 0.1f;
    static constexpr float kStraySecondsFast = 0.6f, kStraySecondsNormal = 0.9f;
    static constexpr float kStraySpeedFast = 1.4f, kStraySpeedNormal = 1.1f;

    void Start() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }

    void Initilize() override;
    void DoUpdate() override;
    // Undo: resets the current segment if it was started, else steps back to the previous one.
    void PaintNextOutline1();
    // Erases the stray lines one by one, then shows the completion screen.
    void EraseAnimation();

    // The stray line of segment `path` (its child 1), or nullptr on a segment without one.
    static GameObject* StrayLine(const OutlinePath* path);

    SegmentState segmentState() const { return state_; }

    // `p` moved inside `view`'s world rectangle, kViewInset of its shorter side from the edges;
    // unchanged without a view.
    static Vec3 KeepInView(Vec3 p, const Camera* view);

private:
    void Enter(SegmentState next);
    void PenDown();
    void PenUp();
    void PaintNextOutline();
    void PlaceMarkers(const OutlinePath& path);
    void StartAfterEnd();
    void CompleteSegment();
    void HandOverToPainting();
    void ResetSegment();
    bool EraserPicture() const;
    PenAnimation* PenAnim() const;
    GameObject* PenObject() const;
    Routine WaitForErase();

    SegmentState state_ = SegmentState::Waiting;
};

}  // namespace cb
