#pragma once
// The hint over the area to paint next: an overlay in the area's exact shape that breathes
// between 10 % and 40 % opacity, 1.5 s a full cycle. It lives on the area's Indication child,
// which the area shows and hides; every enable restarts the pulse. The pulse's colours are
// tinted by an ink chosen against the area under it at each enable: white over dark areas, a
// dark slate over light ones (an unpainted area is white, and white on white shows nothing).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace cb {

class MeshRenderer;

class PaintIndication : public Component {
public:
    Ref<MeshRenderer> meshRenderer;  // from its own object, when enabled
    Ref<MeshRenderer> _meshFilter;   // the same renderer holds the mesh here
    const Color minColor{1, 1, 1, 0.1f};
    const Color maxColor{1, 1, 1, 0.4f};
    const float animationDuration = 0.75f;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void FadingIndication();

    static constexpr Color kInkOnLight{0.23f, 0.27f, 0.36f, 1};
    // The ink that shows over an area looking like `look`.
    static Color InkOver(Color look);
    Color ink() const { return ink_; }

private:
    Color Inked(Color c) const { return {c.r * ink_.r, c.g * ink_.g, c.b * ink_.b, c.a}; }

    Tween pulse_;
    Color ink_ = Color::White();
};

}  // namespace cb
