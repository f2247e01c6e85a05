/*
 * Appends each primitive as a command holding offsets into shared arrays, so earlier commands stay
 * valid when an array grows. Each command starts as a copy of key_, so the key and clip must be
 * set before the primitive is added. Sorted orders indices and leaves cmds in place.
 */
#include "engine/render/DrawList.h"

#include <algorithm>

namespace cb {

void DrawList::Clear() {
    cmds.clear();
    vertices.clear();
    indices.clear();
    points.clear();
    texts.clear();
    // The clip goes back to none as well, so neither it nor the key reaches the next frame.
    key_ = {};
}

DrawVertex* DrawList::Triangles(const DrawPaint& paint, size_t n, const int* idx, size_t indexCount, bool shared) {
    DrawCmd c = key_;
    c.kind = DrawCmd::Triangles;
    c.paint = paint;
    c.first = uint32_t(vertices.size());
    c.count = uint32_t(n);
    c.indexCount = uint32_t(indexCount);
    if (shared) {
        c.sharedIndices = idx;
    } else {
        c.indexFirst = uint32_t(indices.size());
        indices.insert(indices.end(), idx, idx + indexCount);
    }
    cmds.push_back(c);
    vertices.resize(vertices.size() + n);
    // Valid only until vertices next grows, so the caller fills it before adding more triangles.
    return vertices.data() + c.first;
}

void DrawList::Quad(const DrawPaint& paint, const DrawVertex corners[4]) {
    // Static because the command keeps this pointer instead of a copy.
    static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
    std::copy(corners, corners + 4, Triangles(paint, 4, kQuad, 6, true));
}

Vec2* DrawList::Band(uint32_t premulColor, size_t n, float halfWidth, bool roundEnds) {
    DrawCmd c = key_;
    c.kind = DrawCmd::Band;
    c.paint.color = premulColor;
    c.first = uint32_t(points.size());
    c.count = uint32_t(n);
    c.halfWidth = halfWidth;
    c.roundEnds = roundEnds;
    cmds.push_back(c);
    points.resize(points.size() + n);
    return points.data() + c.first;
}

void DrawList::Text(DrawText text) {
    DrawCmd c = key_;
    c.kind = DrawCmd::Text;
    c.text = uint32_t(texts.size());
    texts.push_back(std::move(text));
    cmds.push_back(c);
}

const std::vector<uint32_t>& DrawList::Sorted() {
    order_.resize(cmds.size());
    for (uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
    // Stable, so equal keys keep the ascending order filled in above.
    std::stable_sort(order_.begin(), order_.end(), [this](uint32_t a, uint32_t b) {
        const DrawCmd &x = cmds[a], &y = cmds[b];
        if (x.sortingOrder != y.sortingOrder) return x.sortingOrder < y.sortingOrder;
        return x.z > y.z;  // farther first
    });
    return order_;
}

}  // namespace cb
