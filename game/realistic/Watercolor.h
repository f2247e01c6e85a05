#pragma once
// How the realistic mode looks like wet watercolour rather than a stamp of hard discs:
//
// - The coloured picture becomes a wash on grained paper: pigment that thins and thickens with
//   the grain, pools darker just inside the edges of each colour, and lines left as ink. The
//   sheet under it is the same picture with its colours all but washed out, so the player sees
//   where the colour will go and the brush brings it back.
// - A dot's mask is a blot with a ragged, noisy edge. While it is wet its edge creeps outwards
//   (the mask's cut-off falls from a small core to the whole blot) and its colour runs deeper;
//   as it dries the depth fades and a thin rim of pigment settles at its edge. Both are the wash
//   itself made deeper, so they tint colours and leave white paper white.
//
// Everything here is made once from numbers: nothing is loaded and the game's random numbers are
// not touched.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

namespace cb {

namespace watercolor {

inline const Color kPaper{0.98f, 0.97f, 0.93f, 1};
inline constexpr int kBlotVariants = 4;
inline constexpr float kWetCutoff = 0.82f;  // the blot's core when it lands
inline constexpr float kDryCutoff = 0.28f;  // its whole ragged shape once spread

// The wash of a coloured picture and the washed-out sheet under it, same size as `src`.
std::shared_ptr<Texture2D> Wash(const Texture2D& src);
std::shared_ptr<Texture2D> Sheet(const Texture2D& src);
// Blot variant k (0 .. kBlotVariants-1): white, alpha = how early the wet paint reaches a texel.
std::shared_ptr<Texture2D> Blot(int variant);
// Blot k's field (1 at its heart, 0 past its edge) at (dx, dy) in -1..1 across the blot.
float BlotAt(int variant, float dx, float dy);

// Where the wash lies in the world, for dots that deepen the part under them.
struct WashSource {
    std::shared_ptr<Texture2D> wash;
    Vec2 centre{0, 0}, size{0, 0};
};

// The deeper wash under a dot `diameter` wide at `centre`, turned by `degrees`, seen through
// the wet blot (`rim` false) or its dried rim (`rim` true). Null without a wash.
std::shared_ptr<Texture2D> DeepenedPatch(const WashSource& src, int variant, Vec2 centre, float diameter, float degrees,
                                         bool rim, int size = 64);

}  // namespace watercolor

// On each stamped dot: the edge creeping out while wet, the wet darkening and the drying rim.
// The dot's own scale is the stamping's business; this only works the mask and its two tints.
class WatercolorDot : public Component {
public:
    Ref<SpriteMask> mask;
    Ref<SpriteRenderer> wet;  // deeper while wet, fades as it dries
    Ref<SpriteRenderer> rim;  // pigment at the edge, shows as it dries
    std::shared_ptr<watercolor::WashSource> source;
    int variant = 0;
    float diameter = 0.45f;  // world units across the blot once grown
    float spreadSeconds = 0.8f;
    float drySeconds = 1.6f;
    float wetAlpha = 0.85f;
    float rimAlpha = 0.9f;

    void Start() override;  // cuts its patches from the wash
    void Update() override;

private:
    float age_ = 0;
};

// On the realistic objects' root: turns the coloured picture into its wash and lays the sheet
// under it the first time the mode is shown, then lets the sheet soak in over `fadeSeconds`.
class WatercolorPaper : public Component {
public:
    Ref<SpriteRenderer> colored;
    Ref<SpriteRenderer> sheet;
    std::shared_ptr<watercolor::WashSource> source;  // filled with the wash once it is made
    float fadeSeconds = 0.5f;

    void OnEnable() override;
    void Update() override;

private:
    bool made_ = false;
    float age_ = 0;
};

}  // namespace cb
