/*
 * Draws a sprite or a flat colour as a triangle fan. Emit fits the rectangle to the sprite if
 * asked, describes the filled part as a polygon in 0 to 1 shares, then maps each point through
 * LocalToScreen and into the sprite's texture rectangle. Since position and texture use the same
 * shares, a partial fill cuts the picture rather than squeezing it.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/render/DrawList.h"
#include "engine/ui/RectTransform.h"

namespace cb {

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !sprite) return;
    Vec2 n = sprite->nativeSize() * (100.0f / sprite->pixelsPerUnit);
    // Anchors may span; the native size is what the rectangle should measure.
    Rect r = rt->rect();
    // Adding the gap works with any anchors: a span of 300 plus sizeDelta 20 measures 320, so a
    // native 100 makes sizeDelta -200.
    rt->sizeDelta = rt->sizeDelta + Vec2{n.x - r.w, n.y - r.h};
}

void Image::Emit(DrawList& out, float frameHeight) const {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Color col = DrawColor();
    if (col.a <= 0) return;
    Rect r = rt->rect();
    const Sprite* s = sprite.get();
    if (preserveAspect && s && s->rect.w > 0 && s->rect.h > 0 && r.w > 0 && r.h > 0) {
        float sa = s->rect.w / s->rect.h, ra = r.w / r.h;
        if (sa > ra) {
            float h = r.w / sa;
            // The spare room is shared out by the pivot: a 2:1 sprite in a 100x100 rectangle gets
            // height 50, and pivot 0.5 lifts the bottom by 25.
            r.y += (r.h - h) * rt->pivot.y;
            r.h = h;
        } else {
            float w = r.h * sa;
            r.x += (r.w - w) * rt->pivot.x;
            r.w = w;
        }
    }
    // The part to draw as a polygon in shares of the rectangle (a fan from the first point).
    std::vector<Vec2> poly;
    float f = Clamp01(fillAmount);
    if (fillMethod == FillMethod::None || (f >= 1 && fillMethod != FillMethod::None)) {
        poly = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    } else if (f <= 0) {
        return;
    } else if (fillMethod == FillMethod::Horizontal) {
        float a = fillOrigin == 1 ? 1 - f : 0, b = fillOrigin == 1 ? 1 : f;
        poly = {{a, 0}, {b, 0}, {b, 1}, {a, 1}};
    } else if (fillMethod == FillMethod::Vertical) {
        float a = fillOrigin == 1 ? 1 - f : 0, b = fillOrigin == 1 ? 1 : f;
        poly = {{0, a}, {1, a}, {1, b}, {0, b}};
    } else {
        static const float startDeg[4] = {-90, 0, 90, 180};  // bottom, right, top, left
        float a0 = startDeg[std::clamp(fillOrigin, 0, 3)];
        float dir = fillClockwise ? -1.0f : 1.0f, sweep = f * 360.0f;
        auto edgePoint = [](float deg) {
            float a = deg * kDeg2Rad, cx = std::cos(a), sy = std::sin(a);
            // Stretches the direction until it meets the square's edge: 0 degrees gives (1, 0.5),
            // 45 gives (1, 1).
            float k = 0.5f / std::max(std::fabs(cx), std::fabs(sy));
            return Vec2{0.5f + cx * k, 0.5f + sy * k};
        };
        poly.push_back({0.5f, 0.5f});
        poly.push_back(edgePoint(a0));
        // Corners sit at 45 + 90k degrees; each piece between two boundary points lies on one edge.
        std::vector<float> corners;
        for (int k = -8; k <= 8; ++k) {
            float corner = 45.0f + 90.0f * float(k);
            float along = (corner - a0) * dir;
            if (along > 0 && along < sweep) corners.push_back(along);
        }
        // Clockwise fills find the corners in falling order of distance, so they need sorting.
        // From the bottom at 0.5 the sweep is 180 and keeps 45 and 135, the bottom-left and
        // top-left corners.
        std::sort(corners.begin(), corners.end());
        for (float along : corners) poly.push_back(edgePoint(a0 + along * dir));
        poly.push_back(edgePoint(a0 + sweep * dir));
    }
    Affine2 m = rt->LocalToScreen();
    DrawPaint p;
    p.color = PremultiplyColor(col);
    float u0 = 0, v0 = 0, uw = 0, vh = 0;
    if (s && s->texture && s->texture->width > 0) {
        p.texture = s->texture.get();
        p.mipmapped = true;
        p.bilinear = p.texture->bilinear;
        u0 = s->rect.x;
        v0 = s->rect.y;
        uw = s->rect.w;
        vh = s->rect.h;
    }
    // A fan from the first point.
    int idx[3 * 16];
    // A radial fill has at most 7 points (centre, start, four corners, end), hence 5 triangles,
    // which fit the index buffer.
    int tris = std::min(int(poly.size()) - 2, 16);
    for (int k = 0; k < tris; ++k) {
        idx[3 * k] = 0;
        idx[3 * k + 1] = k + 1;
        idx[3 * k + 2] = k + 2;
    }
    DrawVertex* v = out.Triangles(p, poly.size(), idx, size_t(std::max(0, tris)) * 3);
    for (size_t k = 0; k < poly.size(); ++k) {
        Vec2 sp = m({r.x + poly[k].x * r.w, r.y + poly[k].y * r.h});
        // LocalToScreen counts y upwards and the output downwards, so both y and v are flipped.
        v[k] = {sp.x, frameHeight - sp.y, u0 + poly[k].x * uw, v0 + (1 - poly[k].y) * vh};
    }
}

void Image::DumpInto(nlohmann::json& out) const {
    out["color"] = {color.r, color.g, color.b, color.a};
    out["fillAmount"] = fillAmount;
    if (sprite) out["sprite"] = sprite->name;
}

}  // namespace cb
