#include "game/pens/PenAnimation.h"
#include "game/flow/PlayContext.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/flow/Character.h"
#include "game/flow/LevelManager.h"
#include "game/input/SwipePad.h"
#include "game/paint/PaintColors.h"
#include "game/services/InitializeFirebase_CB.h"
#include "game/vocab/Events.h"
#include "game/vocab/Names.h"
#include "game/vocab/StoredKeys.h"

namespace cb {

namespace {

float Curve01(const std::function<float(float)>& curve, float t) { return Clamp01(curve ? curve(t) : t); }

// Where a timer of `seconds` has got after one more frame; no length means done at once.
float Advance(float timer, float seconds) { return seconds > 0 ? timer + Time::deltaTime() / seconds : 1.f; }

float Normalize360(float deg) {
    float d = std::fmod(deg, 360.f);
    return d < 0 ? d + 360.f : d;
}
}  // namespace

PenAnimation::Speeds PenAnimation::SpeedsFor(const std::string& sceneName, bool penSpeedAllow) {
    if (sceneName != names::kGameplayScene) return kOtherScene;
    return penSpeedAllow ? kGameplayFast : kGameplayNormal;
}

void PenAnimation::OnEnable() {
    revealing_ = false;  // routines do not outlive a disable
    splineFollower = gameObject()->GetComponent<SplineFollower>();
    Speeds s = SpeedsFor(world().ActiveSceneName(), InitializeFirebase_CB::PenSpeedAllowed());
    penSpeed = s.penSpeed;
    penDelay = s.penDelay;
    if (s.followerSpeed > 0 && splineFollower) splineFollower->followSpeed = s.followerSpeed;
}

void PenAnimation::Start() {
    if (Translation) Translation->localPosition = LocalOffset;
}

void PenAnimation::ApplyPress() {
    if (Translation && !revealing_) Translation->localPosition = LocalOffset * (1 - Curve01(animCurve, animTimer));
}

void PenAnimation::Update() {
    const float step = duration > 0 ? Time::deltaTime() / duration : 1.f;
    const bool pressed = SwipePad::Pressed;

    if (pauseUpdate) {
        // The ink specks belong to tracing: a press held into the colouring does not keep them.
        if (BlackParticle && BlackParticle->activeSelf()) BlackParticle->SetActive(false);
        if (pressed) {
            shouldRotate = true;
            // In the gallery the area's hint marker goes as soon as the player touches the pad.
            PaintColors* painter = PaintColors::instance;
            PaintArea* area = painter ? painter->SelectedArea() : nullptr;
            Character* picture = play::Picture();
            if (area && area->Indication && area->Indication->activeSelf() && picture && picture->GalleryCharacter) {
                area->SetActiveIndicator(false);
                return;
            }
        } else if (shouldRotate) {
            shouldRotate = false;
            StartCoroutine(RotatePen());
        }
        return;
    }

    if (!pressed || isMoving) {
        if (shouldRotate && animTimer >= 1) {
            shouldRotate = false;
            StartCoroutine(RotatePen());
        }
        if (animTimer > 0) {
            animTimer -= step;
            ApplyPress();
        }
        if (BlackParticle && BlackParticle->activeSelf() && animTimer <= 0) BlackParticle->SetActive(false);
        return;
    }

    shouldRotate = true;
    if (BlackParticle && !BlackParticle->activeSelf()) BlackParticle->SetActive(true);
    if (!StartEventCall) {
        StartEventCall = true;
        SendDrawingStartOnce();
    }
    if (animTimer < 1) {
        animTimer += step;
        ApplyPress();
    }
}

void PenAnimation::SendDrawingStartOnce() {
    const int e = LevelManager::CurrentLevelForEvent + 1;
    // Stored, so a replay of the same picture does not count as a new start.
    const IntKey sent = keys::DrawingStartSent(e);
    if (sent.Get() != 0) return;
    sent.Set(1);
    events::SendEvent(events::DrawingStart(e));
}

Routine PenAnimation::RotatePen() {
    if (!RotationPivot) co_return;
    const Vec3 from = RotationPivot->localEulerAngles;
    // Successive tilts alternate: upright goes to the tilt, anything else back to upright.
    const float toZ = Normalize360(from.z) == 0.f ? zRotation : 0.f;
    // Rotations about z only blend along the shorter way round, as a spherical blend does.
    float delta = std::fmod(toZ - from.z, 360.f);
    if (delta > 180) delta -= 360;
    if (delta < -180) delta += 360;
    float timer = 0;
    while (timer < 1) {
        timer = Advance(timer, duration);
        float t = Curve01(animCurve, timer);
        if (!RotationPivot) co_return;
        RotationPivot->localEulerAngles = {from.x * (1 - t), from.y * (1 - t), Normalize360(from.z + delta * t)};
        co_await NextFrame{};
    }
}

void PenAnimation::MovePen(Vec3 targetPt, bool start) {
    // One move at a time: an older one still running would clear isMoving under the new one.
    if (moveRoutine_) StopCoroutine(moveRoutine_);
    moveRoutine_ = StartCoroutine(MoveRoutine(targetPt, start));
}

Routine PenAnimation::MoveRoutine(Vec3 targetPt, bool start) {
    isMoving = true;
    if (!start) co_await Seconds{penDelay};
    const Vec3 from = gameObject()->position();
    float timer = 0;
    while (timer < 1) {
        timer = Advance(timer, penSpeed);
        gameObject()->SetPosition(from + (targetPt - from) * Curve01(animCurve, timer));
        co_await NextFrame{};
    }
    isMoving = false;
}

void PenAnimation::RevealPen(bool value, bool start) {
    if (revealRoutine_) StopCoroutine(revealRoutine_);
    revealRoutine_ = StartCoroutine(RevealRoutine(value, start, true));
}

void PenAnimation::RevealPen1(bool value, bool start) {
    if (revealRoutine_) StopCoroutine(revealRoutine_);
    revealRoutine_ = StartCoroutine(RevealRoutine(value, start, false));
}

Routine PenAnimation::RevealRoutine(bool value, bool start, bool endPaused) {
    isMoving = true;
    revealing_ = true;
    if (!value && pauseUpdate) co_await NextFrame{};
    if (!start) co_await Seconds{penDelay};
    if (Translation) {
        const Vec3 from = Translation->localPosition;
        const Vec3 to = value ? Vec3{} : (HidePos ? HidePos->localPosition : from);
        float timer = 0;
        while (timer < 1) {
            timer = Advance(timer, penSpeed);
            if (Translation) Translation->localPosition = from + (to - from) * Curve01(animCurve, timer);
            co_await NextFrame{};
        }
    }
    revealing_ = false;
    pauseUpdate = endPaused;
    // A hidden pen stays "moving": presses are ignored until something shows it again.
    isMoving = !value;
}

void PenAnimation::ResetSplinePercentage() {
    if (splineFollower) splineFollower->SetPercent(0);
}

void PenAnimation::DumpInto(nlohmann::json& out) const {
    if (Translation) out["lowered"] = Translation->localPosition.Length() < 1e-4f;
}

}  // namespace cb
