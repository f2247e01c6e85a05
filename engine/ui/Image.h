#pragma once
// A sprite in a UI rectangle (a flat colour when it has none), optionally filled only in part.
#include <memory>

#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace cb {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;
    FillMethod fillMethod = FillMethod::None;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    bool preserveAspect = false;

    // Size the rectangle to the sprite's texels (at 100 texels per unit, one canvas unit each).
    void SetNativeSize();

    void Emit(DrawList& out, float frameHeight) const override;
    void DumpInto(nlohmann::json& out) const override;
};

}  // namespace cb
