#pragma once
// 2D queries against colliders in the picture's plane (x, y; z is ignored). A collider takes part
// while it is active and enabled. Shapes scale with their object: a circle's radius by the larger
// of the object's x and y scale.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace cb {

class Collider2D : public Component {
public:
    Vec2 offset{0, 0};  // centre relative to the object, in its local units

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Whether a world point lies inside the shape.
    virtual bool OverlapPoint(Vec2 world) const = 0;
    // Distance along the unit direction `dir` from `origin` to the shape, within `maxDistance`;
    // negative when the ray misses. An origin inside the shape hits at 0.
    virtual float RayDistance(Vec2 origin, Vec2 dir, float maxDistance) const = 0;

protected:
    Vec2 WorldCentre() const;
    float WorldScale() const;
};

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;

    bool OverlapPoint(Vec2 world) const override;
    float RayDistance(Vec2 origin, Vec2 dir, float maxDistance) const override;
    float worldRadius() const { return radius * WorldScale(); }
};

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point{0, 0};
    float distance = 0;
    explicit operator bool() const { return collider != nullptr; }
};

struct Physics2D {
    // The nearest collider along the ray. A zero direction asks only about the origin itself.
    // Of colliders hit at the same distance, the one enabled last wins (it lies on top).
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance);
    // The collider enabled last among those holding the point, or nullptr.
    static Collider2D* OverlapPoint(Vec2 point);
    // Colliders taking part now, in the order they were enabled.
    static const std::vector<Collider2D*>& Active();
};

}  // namespace cb
