#pragma once
// The pen's life on screen. Holding the swipe pad lowers the pen body onto the paper over
// `duration` seconds (the press value `animTimer`, which outline tracing reads: the pen draws once
// it is fully down); letting go lifts it and, after a full press, tilts it. It also glides the
// whole pen to a new point, and slides the body out of view and back when the palette opens.
//
// Modes: tracing (presses lower the pen), moving (a move, hide or reveal runs: presses are
// ignored and the pen lifts), paused (`pauseUpdate`, the colouring phase: a press only arms a
// tilt for the release).
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/spline/SplineFollower.h"

namespace cb {

class PenAnimation : public Component {
public:
    // Pen speeds by scene and the remote pen-speed switch.
    struct Speeds {
        float penSpeed;       // seconds for a move, hide or reveal
        float penDelay;       // seconds of wait before one
        float followerSpeed;  // world units per second; <= 0 keeps the scene's value
    };
    static constexpr Speeds kGameplayFast{0.3f, 0.15f, 0.85f};
    static constexpr Speeds kGameplayNormal{0.5f, 0.25f, 0};
    static constexpr Speeds kOtherScene{0.25f, 0, 0};
    static Speeds SpeedsFor(const std::string& sceneName, bool penSpeedAllow);

    // The remote pen-speed switch ("Drawing_Speed") lives on InitializeFirebase_CB
    // (isPenSpeedAllow); scenes read it when their pen starts.

    Ref<GameObject> Translation;    // the pen body: pressed and hidden through its local position
    Ref<GameObject> RotationPivot;  // tilted about z
    Ref<GameObject> HidePos;        // its local position is where the hidden body goes
    Vec3 LocalOffset{0, 0, 0};      // body position when lifted; 0 touches the paper
    float zRotation = 10;
    float duration = 1;
    // Shapes every pen movement; results are clamped to 0..1 where they place the pen.
    std::function<float(float)> animCurve = [](float t) {
        t = Clamp01(t);
        return t * t * (3 - 2 * t);
    };
    Ref<SplineFollower> splineFollower;
    float animTimer = 0;  // 0 lifted, >= 1 fully down; not clamped, may pass either end by a step
    bool shouldRotate = false;
    bool isMoving = false;
    bool pauseUpdate = false;
    float penSpeed = 0.5f;
    float penDelay = 0.25f;
    Ref<GameObject> BlackParticle;  // under the pen while it is pressed in tracing (may be unset)
    bool StartEventCall = false;
    bool canMove = false;  // kept for the scenes; nothing reads it

    bool CanPaint() const { return animTimer >= 1; }

    // `start` true skips the wait before the movement; every caller in the game passes false.
    void MovePen(Vec3 targetPt, bool start);
    // Reveal (true) or hide (false) the pen body, ending in pause mode.
    void RevealPen(bool value, bool start);
    // The same, ending outside pause mode (back to tracing).
    void RevealPen1(bool value, bool start);
    void ResetSplinePercentage();

    void OnEnable() override;
    void Start() override;
    void Update() override;
    // The scene dump says whether the body is down on the paper ("lowered"): only then does the
    // drawn nib sit where ink and paint are laid.
    void DumpInto(nlohmann::json& out) const override;

private:
    void ApplyPress();
    void SendDrawingStartOnce();
    Routine RotatePen();
    Routine MoveRoutine(Vec3 targetPt, bool start);
    Routine RevealRoutine(bool value, bool start, bool endPaused);

    RoutineId moveRoutine_, revealRoutine_;
    // A hide or reveal is moving the body: the lift that runs beside it leaves the body alone.
    bool revealing_ = false;
};

}  // namespace cb
