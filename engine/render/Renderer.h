#pragma once
// What every drawn thing shares: a sorting order, a world-space box and whether a camera saw it
// in the last frame drawn.
#include <nlohmann/json_fwd.hpp>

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

class Renderer : public Component {
public:
    int sortingOrder = 0;

    // World-space bounding box of what this renderer draws.
    virtual Bounds bounds() const = 0;
    // True when a camera that sees this object's layer had the bounds in view in the last frame
    // drawn.
    bool isVisible() const { return visible_; }
    void SetVisibleFromRenderer(bool v);  // the renderer's frame pass calls this

    void OnDisable() override;

private:
    bool visible_ = false;
};

}  // namespace cb
