/*
 * Enabling a collider appends it to one process-wide list, disabling or destroying it takes it
 * out, and queries scan that list from front to back. The list order is therefore the enable
 * order, which Raycast uses to settle ties. A point query is a Raycast with a zero direction.
 * Colliders outside the current world stay listed but are passed over.
 */
#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace cb {
namespace {

// Main thread only, like every component call.
std::vector<Collider2D*>& Registry() {
    static std::vector<Collider2D*> all;
    return all;
}

void Remove(Collider2D* c) {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), c), all.end());
}

}  // namespace

void Collider2D::OnEnable() {
    // Removing first keeps a single entry per collider and moves a re-enabled one to the end,
    // where it wins ties.
    Remove(this);
    Registry().push_back(this);
}
void Collider2D::OnDisable() { Remove(this); }
void Collider2D::OnDestroy() { Remove(this); }

Vec2 Collider2D::WorldCentre() const {
    Vec3 p = gameObject()->LocalToWorld().MultiplyPoint({offset.x, offset.y, 0});
    return {p.x, p.y};
}

float Collider2D::WorldScale() const {
    Vec3 s = gameObject()->lossyScale();
    return std::max(std::fabs(s.x), std::fabs(s.y));
}

bool CircleCollider2D::OverlapPoint(Vec2 world) const {
    Vec2 c = WorldCentre();
    float r = worldRadius();
    float dx = world.x - c.x, dy = world.y - c.y;
    return dx * dx + dy * dy <= r * r;
}

float CircleCollider2D::RayDistance(Vec2 origin, Vec2 dir, float maxDistance) const {
    if (OverlapPoint(origin)) return 0;
    Vec2 c = WorldCentre();
    float r = worldRadius();
    // |origin + t dir - c| = r with |dir| = 1: t^2 + 2 b t + k = 0.
    float ox = origin.x - c.x, oy = origin.y - c.y;
    float b = ox * dir.x + oy * dir.y;
    float k = ox * ox + oy * oy - r * r;
    float disc = b * b - k;
    if (disc < 0) return -1;
    // The nearer root is enough, since an origin inside has already returned 0. From (-3, 0) along
    // (1, 0) to a unit circle at (0, 0): b = -3, k = 8, disc = 1, t = 2. A circle behind the
    // origin gives a negative t, a miss.
    float t = -b - std::sqrt(disc);
    return t >= 0 && t <= maxDistance ? t : -1;
}

const std::vector<Collider2D*>& Physics2D::Active() { return Registry(); }

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance) {
    float len = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    RaycastHit2D best;
    const World* current = World::Current();
    for (Collider2D* c : Registry()) {
        if (&c->world() != current) continue;  // a test may keep another world alive
        float d = -1;
        if (len < 1e-12f) d = c->OverlapPoint(origin) ? 0.0f : -1.0f;
        else d = c->RayDistance(origin, {direction.x / len, direction.y / len}, distance);
        if (d < 0) continue;
        // With <= a later entry replaces an equally distant one; < would keep the first enabled.
        if (!best || d <= best.distance) {
            best.collider = c;
            best.distance = d;
            best.point =
                len < 1e-12f ? origin : Vec2{origin.x + direction.x / len * d, origin.y + direction.y / len * d};
        }
    }
    return best;
}

Collider2D* Physics2D::OverlapPoint(Vec2 point) { return Raycast(point, {0, 0}, 0).collider; }

}  // namespace cb
