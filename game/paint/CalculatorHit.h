#pragma once
// Turns the pen tip's travel into a soft, growing stroke. Each frame it lays evenly spaced points
// along the way the tip went since the last frame, then keeps painting every recent point for a
// short while with a radius that grows along ScaleAnim, so the colour spreads out from under the
// tip instead of being stamped. The points live in a fixed ring buffer sized once per device.
//
// It sits on the pen (its world position is the painting point) and paints through the pen's
// brush; the colouring phase calls KeepPainting once a frame.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace cb {

class PaintSphere;

class CalculatorHit : public Component {
public:
    struct PaintPoint {
        Vec3 Hit{0, 0, 0};
        float timer = 0;  // 0 when laid; the point paints while it reads below 1

        // Advances the timer by one frame of life and tells whether the point may paint.
        bool CanPaint(float frameTime) {
            float t0 = timer;
            if (t0 < 1) timer = t0 + frameTime / CalculatorHit::timerOffset;
            return t0 < 1;
        }
        void Reset(Vec3 v) {
            Hit = v;
            timer = 0;
        }
    };

    // What the device tuning decides.
    struct Tuning {
        float performanceFactor;
        float MinHitDistance;
        int Length;
        float timerOffset;
    };

    // Radius factor by a point's timer; the result is clamped to 0..1. The dab widens steadily
    // over the point's life, so the colour seeps outwards from the tip's path.
    std::function<float(float)> ScaleAnim = [](float t) { return Clamp01(t); };
    float MinHitDistance = 0.05f;  // largest spacing between two points, world units
    int Length = 10;               // ring slots; the device tuning overwrites it
    Vec2 MinMaxRadius{0.04f, 0.085f};
    Ref<cb::PaintSphere> PaintSphere;
    int index = 0;          // next slot to write
    int dynamicLength = 0;  // slots ever written, at most Length
    Vec3 OldHit{0, 0, 0};
    std::vector<PaintPoint> Points;
    Vec3 m_Rotation{0, 0, 0};                // Euler angles passed with every hit; the round brush has no facing
    float divider = 0.5f;                    // where the painting routine pauses for a frame
    static inline float timerOffset = 0.5f;  // a point's life in seconds

    static Tuning TuningFor(int memoryMb, int processorMhz, int cores);
    void AdjustSettingsBasedOnDevice();

    void Start() override;

    void KeepPainting();
    void ResetHitPoint();
    void InstantPaint();
    Routine UpDateNew();

    // Lays the points between OldHit and pos, as a pressed frame does (KeepPainting without the
    // swipe pad and the routine; the tests and the benchmark drive it directly).
    void LayPoints(Vec3 pos);
    // The ring as the first frame makes it, for a Length already set.
    void AllocatePoints();

private:
    // The paint sphere of the level manager's pen controller, when there is one.
    cb::PaintSphere* FindPenSphere() const;
};

}  // namespace cb
