#pragma once
// A scenery piece of a picture, shown when an outline segment or an area is completed. It joins
// the grouping manager's current group each time it is shown (so undo can hide it again with the
// pieces shown beside it) and fades in once, the first time.
//
// Pieces are drawn as sprites or, for the generated pictures, as flat meshes: whichever renderer
// is set fades, from the alpha the piece starts with to 1.
#include "engine/core/Component.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"

namespace cb {

class OtherObjects : public Component {
public:
    static constexpr float kFadeSeconds = 0.7f;

    Ref<SpriteRenderer> objectSprite;
    Ref<MeshRenderer> objectMesh;  // the generated pictures' pieces are meshes

    void OnEnable() override;
    void Start() override { FadeIn(); }
    void FadeIn();
};

}  // namespace cb
