/*
 * Converts between screen pixels, y growing downwards, and world units, y growing upwards, for an
 * orthographic view centred on the game object. The view rectangle and both conversions treat
 * orthographicSize as half the visible height, and use 540 by 960 where the screen reports no
 * size.
 */
#include "engine/render/Camera.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"

namespace cb {

namespace {
float ScreenW() { return float(Screen::width() > 0 ? Screen::width() : 540); }
float ScreenH() { return float(Screen::height() > 0 ? Screen::height() : 960); }
}  // namespace

Camera* Camera::main() {
    World* w = World::Current();
    if (!w) return nullptr;
    Camera* best = nullptr;
    for (Camera* c : w->FindObjectsOfType<Camera>()) {
        if (c->gameObject()->name == "Main Camera") return c;
        // Without that name the lowest depth wins; on a tie the first found stays.
        if (!best || c->depth < best->depth) best = c;
    }
    return best;
}

float Camera::aspect() const { return ScreenW() / ScreenH(); }

float Camera::PixelsPerUnit() const {
    // Size 5 on a 960 pixel high screen gives 960 / 10 = 96; 1e-6 keeps size 0 from dividing by
    // zero.
    float s = orthographicSize != 0 ? std::fabs(orthographicSize) : 1e-6f;
    return ScreenH() / (2 * s);
}

Rect Camera::ViewRect() const {
    Vec3 p = gameObject()->position();
    float h = 2 * std::fabs(orthographicSize), w = h * aspect();
    return {p.x - w / 2, p.y - h / 2, w, h};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
    Vec3 p = gameObject()->position();
    float ppu = PixelsPerUnit();
    return {p.x + (s.x - ScreenW() / 2) / ppu, p.y - (s.y - ScreenH() / 2) / ppu, p.z + s.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 w) const {
    Vec3 p = gameObject()->position();
    float ppu = PixelsPerUnit();
    return {ScreenW() / 2 + (w.x - p.x) * ppu, ScreenH() / 2 - (w.y - p.y) * ppu, w.z - p.z};
}

void Camera::DumpInto(nlohmann::json& out) const {
    out["orthographicSize"] = orthographicSize;
    out["depth"] = depth;
}

}  // namespace cb
