#pragma once
// The hint over the area to paint next: a white overlay in the area's exact shape that breathes
// between 10 % and 40 % opacity, 1.5 s a full cycle. It lives on the area's Indication child,
// which the area shows and hides; every enable restarts the pulse.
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

private:
    Tween pulse_;
};

}  // namespace cb
