/*
 * Lays timed points along the pen's path and paints each one with a growing dab until its time is
 * up. Start tunes the settings, sizes the ring and finds the brush; after that KeepPainting feeds
 * the ring through LayPoints and starts one UpDateNew pass per call. The passes share the ring, so
 * a point's timer carries its progress from one pass to the next.
 */
#include "game/paint/CalculatorHit.h"
#include "game/flow/PlayContext.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/paint/PaintSphere.h"
#include "game/input/SwipePad.h"
#include "game/pens/PenControl.h"
#include "game/services/device/DeviceInfo.h"

namespace cb {

namespace {
std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
}
}  // namespace

CalculatorHit::Tuning CalculatorHit::TuningFor(int memoryMb, int processorMhz, int cores) {
    float memoryScore = Clamp01((float(memoryMb) - 1024.0f) / 15360.0f);
    // In floating point: a phone's MHz times its cores fits an int, a bad override need not.
    float power = float(processorMhz) * float(cores);
    float powerScore = Clamp01((power - 2000.0f) / 28000.0f);
    float p = (memoryScore + powerScore) * 0.5f;
    float t = Clamp01(p);
    Tuning out{};
    out.performanceFactor = p;
    // The settings jump at one half: p = 0.25 gives spacing 0.055, 20 slots and 0.5 s, while p =
    // 0.5 gives 0.035, 55 slots and 1 s.
    if (p < 0.5f) {
        out.MinHitDistance = 0.05f + 0.02f * t;
        out.Length = int(10.0f + 40.0f * t);
        out.timerOffset = 0.5f;
    } else {
        out.MinHitDistance = 0.05f - 0.03f * t;
        out.Length = int(10.0f + 90.0f * t);
        out.timerOffset = 1.0f;
    }
    return out;
}

void CalculatorHit::AdjustSettingsBasedOnDevice() {
    const IDeviceInfo& device = DeviceInfo::Current();
    int m = device.systemMemoryMb(), f = device.processorFrequencyMhz(), c = device.processorCount();
    Tuning t = TuningFor(m, f, c);
    Log::Info("Performance Factor: " + Num(t.performanceFactor));
    MinHitDistance = t.MinHitDistance;
    Length = t.Length;
    // This member is static, so the new lifetime applies to the points of all instances.
    timerOffset = t.timerOffset;
    Log::Info("Device RAM: " + std::to_string(m) + "MB, Processor Frequency: " + std::to_string(f) +
              "MHz, Core Count: " + std::to_string(c) +
              ", Total Processor Power: " + std::to_string(static_cast<long long>(f) * c));
    Log::Info("Assigned Length: " + std::to_string(Length) + ", MinHitDistance: " + Num(MinHitDistance));
}

void CalculatorHit::AllocatePoints() {
    // LayPoints indexes up to Length, so call this again after changing Length on a ring already
    // allocated.
    if (Length < 1) Length = 1;  // a ring needs a slot to write
    Points.assign(size_t(Length), PaintPoint{});
    index = 0;
    dynamicLength = 0;
}

PaintSphere* CalculatorHit::FindPenSphere() const {
    PenControl* pen = play::Pen();
    return pen ? pen->PaintSphere.get() : nullptr;
}

void CalculatorHit::Start() {
    AdjustSettingsBasedOnDevice();
    MinMaxRadius = {0.04f, 0.085f};
    m_Rotation = {0, 0, 0};
    AllocatePoints();
    if (cb::PaintSphere* s = FindPenSphere()) PaintSphere = s;
    Log::Info("Lenght Calculated: " + std::to_string(Length));
}

void CalculatorHit::LayPoints(Vec3 pos) {
    if (Points.empty()) AllocatePoints();
    float d = Distance(pos, OldHit);
    float spacing = MinHitDistance > 0 ? MinHitDistance : 0.05f;
    // A jump too long to lay (a teleported pen, a bad position) would stall the frame; the ring
    // keeps only Length points of it anyway, so lay the last Length of them.
    double steps = std::ceil(double(d) / double(spacing));
    // The negated test also rejects NaN, leaving OldHit at the last good position.
    if (!(steps > 0)) return;
    // Points run from OldHit up to, but not including, pos, which starts the next stretch. A move
    // of 0.12 at spacing 0.05 gives 3 points, 0.04 apart.
    int n = steps > 1e6 ? 1000000 : int(steps);
    int first = n > Length ? n - Length : 0;
    // With Length 10, index 3 and n 25, first is 15 and writing starts at slot 8.
    index = (index + first) % Length;  // where the skipped points would have left it
    for (int i = first; i < n; ++i) {
        Points[size_t(index)].Reset(OldHit + (pos - OldHit) * (float(i) / float(n)));
        ++index;
        if (index > dynamicLength) dynamicLength = index;
        if (index >= Length) index = 0;
    }
    OldHit = pos;
}

// While nothing is pressed OldHit follows the tip, so a new press does not draw a line from the
// last stroke. The routine starts either way, letting points already laid finish growing.
void CalculatorHit::KeepPainting() {
    Vec3 pos = gameObject()->position();
    if (SwipePad::Pressed) LayPoints(pos);
    else OldHit = pos;
    StartCoroutine(UpDateNew());
}

void CalculatorHit::ResetHitPoint() { OldHit = gameObject()->position(); }

void CalculatorHit::InstantPaint() {
    // A timer of 1 makes CanPaint refuse the point, so these points stop without another dab.
    for (int i = 0; i < dynamicLength && i < int(Points.size()); ++i) Points[size_t(i)].timer = 1;
}

Routine CalculatorHit::UpDateNew() {
    // With divider 0.5 and 10 points, parts is 20, so the pass pauses just once, after point 0.
    const int parts = int(std::ceil(float(dynamicLength) / divider));
    for (int i = 0; i < dynamicLength && i < int(Points.size()); ++i) {
        PaintPoint& p = Points[size_t(i)];
        // CanPaint comes first so that points age even without a brush.
        if (p.CanPaint(Time::deltaTime()) && PaintSphere) {
            float k = Clamp01(ScaleAnim ? ScaleAnim(p.timer) : 1.0f);
            PaintSphere->radius = MinMaxRadius.x + (MinMaxRadius.y - MinMaxRadius.x) * k;
            PaintSphere->HitPoint(p.Hit, 1);
        }
        if (parts > 0 && i % parts == 0) co_await NextFrame{};
    }
}

}  // namespace cb
