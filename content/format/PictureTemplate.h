#pragma once
// A picture template as plain data: what the content pipeline writes and what the scene
// instantiator turns into the picture's object tree. The file format is described in
// docs/picture-format.md; PictureReader.h / PictureWriter.h read and write it.
//
// World space is y-up, in world units; a picture is about 5 units across, centred on the origin.
// Only the standard library is used here so that every layer (and the pipeline) can link it.
#include <cstdint>
#include <string>
#include <vector>

namespace cb {

struct PicVec2 {
    float x = 0, y = 0;
    bool operator==(const PicVec2&) const = default;
};

struct PicVec3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const PicVec3&) const = default;
};

// r, g, b, a in 0..1. Written as #rrggbb or #rrggbbaa, so values are multiples of 1/255.
struct PicColor {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const PicColor&) const = default;
};

// A flat triangle mesh in world units (z = 0). Three indices per triangle.
struct PicMesh {
    std::vector<PicVec2> vertices;
    std::vector<uint32_t> indices;
    size_t TriangleCount() const { return indices.size() / 3; }
};

// The flags and values of the picture's root (`Character`).
struct PicCharacter {
    bool canScaleInGallery = false;
    bool GalleryCharacter = false;
    bool changeCamera = true;
    float comOrtho = 5.0f;     // camera size of the finished picture
    PicVec3 comPos{0, 0, -1};  // declared beside comOrtho; nothing reads it
    bool isEreaserWork = false;
    bool hasOutlineDrawer = true;          // false: no `DrawOutline`; the segments are static line art
    PicVec3 visibilityMarker{0, 5.1f, 0};  // where the `VisibilityChecker` object sits
};

// The area painter on child 0 (`PaintColors`): its own camera values and placement values.
struct PicPainter {
    float orthographicSize = 5.0f;
    PicVec3 camPos{0, 0, -1};
    bool changeCamera = true;
    bool changeCamPos = true;
    bool ChangeForTab = false;
    float offset = 0.0f;
    bool changeRawPosition = false;
    float rawScale = 1.0f;
    PicVec3 targetRawPosition{0, 0, 0};
};

// One paint area (`PaintArea`), in painting order. `correct` is also `correctColors[i]`.
struct PicArea {
    std::string name;  // object name, e.g. "Area 0"
    PicColor correct;
    std::vector<PicColor> colors;  // candidate slots; exactly one equals `correct`
    float maxRatio = 0.7f;         // coverage threshold; 0 = the screen's default
    PicVec2 MidPoint;              // inside the area
    int minSize = 0;
    bool changeCamera = false;
    float orthographicSize = 5.0f;
    bool changeCamPos = false;
    PicVec3 camPos{0, 0, -1};
    bool makeFreeSquare = false;
    float CameraOffSet = 0.75f;
    float refArea = 0.0f;  // area of the art's shapes (world units squared), for checks
    PicMesh mesh;
};

// What makes a scenery piece (`OtherObjects`) appear.
enum class PicRevealKind { Start, Segment, Area };

// A scenery piece: a flat coloured shape drawn over the lines (eyes, dots, small strokes).
// Carried as a mesh, not a sprite, so it stays sharp at every camera size.
struct PicScenery {
    std::string name;
    PicColor color{0, 0, 0, 1};
    PicRevealKind revealKind = PicRevealKind::Start;
    int revealIndex = -1;  // segment or area index for Segment / Area
    PicMesh mesh;
};

// The stray line an eraser picture's segment draws past its end (child 1 of the segment).
struct PicStray {
    std::vector<PicVec2> points;  // starts at the segment's last control point
    float width = 0.14f;
    PicColor color{0, 0, 0, 1};
    PicVec3 target;  // child 1: where the eraser goes to erase it
    PicVec3 penEnd;  // child 2: where the pen ends its stray movement
};

// One outline segment (`OutlinePath`), in tracing order.
struct PicSegment {
    std::string name;             // object name, e.g. "Segment 0"
    std::vector<PicVec2> points;  // spline control points, world space, on the line
    bool closed = false;
    float width = 0.14f;  // line width in world units
    PicColor color{0, 0, 0, 1};
    float orthographicSize = 5.0f;
    float preOrthographicSize = 5.0f;
    PicVec3 camPos{0, 0, -1};
    PicVec3 preCamPos{0, 0, -1};
    bool changeCamera = false;
    bool changeCamPos = false;
    bool hasStray = false;
    PicStray stray;
};

// The eraser sprite (`Character.Ereaser`) of eraser pictures.
struct PicEreaser {
    bool present = false;
    std::string sprite;  // resource path of the sprite, e.g. "Sprites/Eraser"
    PicVec3 position;
    float size = 0.8f;  // sprite height in world units
};

// The realistic-mode objects a special picture keeps under its `Ereaser` object.
struct PicRealistic {
    bool present = false;
    std::string coloredSprite;  // the fully coloured picture (sprite resource path)
    PicVec2 coloredCenter;      // world rectangle the sprite covers
    PicVec2 coloredSize;
    std::string dotName = "dummyTexture";
    std::string dotSprite;   // mask shape of a dot (sprite resource path)
    float dotSize = 0.3f;    // dot diameter in world units before it grows
    std::string toolSprite;  // the drawing tool (sprite resource path)
    float toolSize = 1.6f;   // tool sprite height in world units
    PicVec3 toolStart;       // where the tool's parent sits when it is shown
    PicVec3 toolPos;         // `pos`: where the tool moves to when it enters
    PicVec3 nibOffset;       // nib position relative to the tool
    int count = 40;
    float minDistance = 0.1f;
    float maxScale = 1.5f;
    float spreadSpeed = 0.5f;
    float smoothSpeed = 10.0f;
    std::string particle;       // burst at the end (particle resource path)
    std::string sprayParticle;  // spray while the finger is down (particle resource path)
};

struct PictureTemplate {
    int version = 1;
    std::string name;  // caption word or tile name, informative
    PicCharacter character;
    PicPainter painter;
    std::vector<PicArea> areas;
    std::vector<PicSegment> segments;
    std::vector<PicScenery> scenery;
    PicEreaser ereaser;
    PicRealistic realistic;
};

// Colours compare the way the game compares them.
inline bool SameColor(const PicColor& a, const PicColor& b) {
    float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

}  // namespace cb
