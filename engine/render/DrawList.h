#pragma once
// What the drawables of a frame hand the renderer: screen-space primitives (triangles, soft
// bands, text blocks), each with the texture it reads as loaded (straight alpha), a premultiplied
// colour and the key it sorts by. The list knows no component and no rasteriser: the software
// renderer reads it today, and a GPU backend can read the same list.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace cb {

class Texture2D;

struct DrawVertex {
    float x, y;  // frame pixels, top-left origin
    float u, v;  // texels of the texture
};

enum class DrawMask : uint8_t { None, VisibleInside, VisibleOutside };

// A colour with alpha multiplied in, packed as texels are.
uint32_t PremultiplyColor(const Color& c);

// How a primitive is filled.
struct DrawPaint {
    const Texture2D* texture = nullptr;  // nullptr: flat colour
    uint32_t color = 0xFFFFFFFFu;        // premultiplied tint, or the flat colour
    DrawMask mask = DrawMask::None;
    bool mipmapped = false;  // halved levels may serve a reduced draw
    bool bilinear = false;   // smooth when enlarged
};

// p' = (a*x + c*y + tx, b*x + d*y + ty), as the UI's maps.
struct DrawAffine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

// A text block the renderer lays out with its fonts: box in pixel units of a local space that
// toScreen maps to screen pixels with a bottom-left origin.
struct DrawText {
    std::string text, font;
    int pixelSize = 0;
    int anchor = 0;  // TextAnchor order
    bool wrap = true;
    float spacing = 1;
    Rect box;
    DrawAffine toScreen;
    Color color;
};

struct DrawCmd {
    enum Kind : uint8_t { Triangles, Band, Text };
    Kind kind = Triangles;
    bool roundEnds = true;  // Band
    int sortingOrder = 0;   // sort key: order, then farther z first, then emission order
    float z = 0;
    DrawPaint paint;
    uint32_t first = 0, count = 0;  // vertices (Triangles) or points (Band)
    // Triangles: three indices a triangle, relative to `first`; either the list's own (from
    // indexFirst) or an array that outlives the frame (a mesh's).
    const int* sharedIndices = nullptr;
    uint32_t indexFirst = 0, indexCount = 0;
    float halfWidth = 0;      // Band, pixels
    uint32_t text = 0;        // Text: index into texts
    Rect clip{0, 0, -1, -1};  // screen pixels, top-left origin; w < 0: none
    int maskCutoff = 0;       // masks only: texels with alpha >= cutoff (0..255) mark the mask
};

class DrawList {
public:
    std::vector<DrawCmd> cmds;
    std::vector<DrawVertex> vertices;
    std::vector<int> indices;
    std::vector<Vec2> points;
    std::vector<DrawText> texts;

    void Clear();
    // The key and clip every following primitive gets (the emitter's sorting order and depth).
    void SetKey(int sortingOrder, float z) {
        key_.sortingOrder = sortingOrder;
        key_.z = z;
    }
    void SetClip(Rect clip) { key_.clip = clip; }

    // n vertices for the caller to fill, drawn as the given triangles; `shared` says the index
    // array outlives the frame and need not be copied.
    DrawVertex* Triangles(const DrawPaint& paint, size_t n, const int* idx, size_t indexCount, bool shared = false);
    // Two triangles over four corners in order.
    void Quad(const DrawPaint& paint, const DrawVertex corners[4]);
    // A band of halfWidth pixels around n points (one point: a dot) for the caller to fill.
    Vec2* Band(uint32_t premulColor, size_t n, float halfWidth, bool roundEnds);
    void Text(DrawText text);

    // Indices of cmds in drawing order: by sorting order, then farther z first, emission order
    // breaking ties.
    const std::vector<uint32_t>& Sorted();

private:
    DrawCmd key_;
    std::vector<uint32_t> order_;
};

}  // namespace cb
