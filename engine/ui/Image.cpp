#include "engine/ui/Image.h"

#include <nlohmann/json.hpp>

#include "engine/ui/RectTransform.h"

namespace cb {

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !sprite) return;
    Vec2 n = sprite->nativeSize() * (100.0f / sprite->pixelsPerUnit);
    // Anchors may span; the native size is what the rectangle should measure.
    Rect r = rt->rect();
    rt->sizeDelta = rt->sizeDelta + Vec2{n.x - r.w, n.y - r.h};
}

void Image::DumpInto(nlohmann::json& out) const {
    out["color"] = {color.r, color.g, color.b, color.a};
    out["fillAmount"] = fillAmount;
    if (sprite) out["sprite"] = sprite->name;
}

}  // namespace cb
