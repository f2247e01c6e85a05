#pragma once
// What every drawn thing shares: a sorting order, a world-space box, whether a camera saw it in
// the last frame drawn, and the primitives it hands a camera's draw list. A renderer joins its
// world's set of drawables when it is enabled and leaves it when disabled, so a frame visits only
// what can draw.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace cb {

struct Bounds {
    Vec3 center{0, 0, 0};
    Vec3 extents{0, 0, 0};  // half sizes
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2; }
    static Bounds FromMinMax(Vec3 lo, Vec3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
    void Encapsulate(Vec3 p);
};

// Components on the renderer's object that want to know when any camera starts or stops seeing it.
class IVisibilityHandler {
public:
    virtual ~IVisibilityHandler() = default;
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
};

class DrawList;

// A camera's world-to-screen map: screen pixels with the origin at the top-left.
struct DrawView {
    float cx = 0, cy = 0;  // the camera's position
    float ppu = 1;         // pixels per world unit
    float halfW = 0, halfH = 0;
    Vec2 operator()(Vec3 w) const { return {halfW + (w.x - cx) * ppu, halfH - (w.y - cy) * ppu}; }
};

class Renderer : public Component {
public:
    Renderer();
    ~Renderer() override;

    int sortingOrder = 0;

    // World-space bounding box of what this renderer draws.
    virtual Bounds bounds() const = 0;
    // Appends what this renderer draws for a camera (the renderer has set the key).
    virtual void Emit(DrawList& out, const DrawView& view) const = 0;
    // Masks mark where masked renderers show instead of drawing; they are emitted first.
    virtual bool isMask() const { return false; }

    // The enabled renderers of a world, in creation order.
    static const std::vector<Renderer*>& Enabled(const World& world);

    // True when a camera that sees this object's layer had the bounds in view in the last frame
    // drawn.
    bool isVisible() const { return visible_; }
    void SetVisibleFromRenderer(bool v);  // the renderer's frame pass calls this

    // Subclasses that override these call them.
    void OnEnable() override;
    void OnDisable() override;

private:
    void Leave();
    bool visible_ = false;
    uint64_t serial_;                // creation order across all worlds
    const World* joined_ = nullptr;  // the world whose set holds this renderer
};

}  // namespace cb
