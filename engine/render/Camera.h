#pragma once
// An orthographic camera looking along +z from its object's position. Cameras draw by depth
// (lowest first), each the layers in its culling mask; the UI is drawn after all of them.
// Screen points are in pixels with the origin at the top-left, as the pointer reports them.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace cb {

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera : public Component {
public:
    float orthographicSize = 5;  // half the view height in world units
    float depth = 0;
    uint32_t cullingMask = 0xFFFFFFFFu;  // bit n: sees objects of layer n
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;

    static Camera* main();  // the enabled camera of the object named "Main Camera", else the first

    bool SeesLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1u; }
    // World units across the view at the current screen size.
    float aspect() const;
    Rect ViewRect() const;  // world units, x/y = lower-left corner
    // Screen pixels (top-left origin; z = distance in front of the camera) <-> world.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // Pixels per world unit at the current screen size.
    float PixelsPerUnit() const;

    void DumpInto(nlohmann::json& out) const override;
};

}  // namespace cb
