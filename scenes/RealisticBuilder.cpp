/*
 * Assembles a picture's watercolour mode: two layers of one picture, a tool with a nib, and the
 * dot template the nib stamps from. The upper layer shows through sprite masks and the dots carry
 * those masks, so stamping dots is what uncovers it. BuildRealistic makes a single WashSource and
 * gives it to both the paper and the dot template, which is how the dots reach the wash for their
 * patches.
 */
#include "scenes/RealisticBuilder.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "game/realistic/DragObjectAnywhere.h"
#include "game/realistic/PenDrawingWithCollider.h"
#include "game/realistic/SprayLoop.h"
#include "game/realistic/Watercolor.h"
#include "scenes/UiBlocks.h"

namespace cb {
namespace {

Vec3 V3(PicVec3 v) { return {v.x, v.y, v.z}; }

// Above the picture's scenery (20) and its eraser (25).
constexpr int kSheetOrder = 30;
constexpr int kColoredOrder = 31;
constexpr int kWetOrder = 32;
constexpr int kRimOrder = 33;
constexpr int kToolOrder = 40;
constexpr int kBurstOrder = 45;
// The blot texture is wider than the dot: its dried shape spans about dotSize.
constexpr float kBlotSpan = 1.85f;

GameObject* Child(World& w, GameObject* parent, const std::string& name, Vec3 pos = {}) {
    GameObject* g = w.CreateObject(name, parent);
    g->localPosition = pos;
    return g;
}

std::shared_ptr<Sprite> SpriteOrNull(const std::string& path) { return path.empty() ? nullptr : LoadUiSprite(path); }

// Scales `g` so its sprite is `height` world units tall.
void FitHeight(GameObject* g, const Sprite* s, float height) {
    // A null sprite counts as height 0 and leaves the scale alone, as does a height of 0. A sprite
    // 2 units tall fitted to 3 gets a scale of 1.5 on x and y.
    const float h = s ? s->worldSize().y : 0;
    if (h > 0 && height > 0) g->localScale = {height / h, height / h, 1};
}

// Returns null silently for an empty path, and with a warning when the prefab can't be loaded or
// built. The copy comes back inactive at its parent's origin, so a caller that wants it elsewhere
// moves it afterwards.
GameObject* PlaceParticles(World& w, GameObject* parent, const std::string& path, const std::string& name) {
    if (path.empty()) return nullptr;
    auto prefab = Resources::Load<Prefab>(path);
    GameObject* g = prefab ? Instantiate(*prefab, parent) : nullptr;
    if (!g) {
        Log::Warning("Realistic picture: no particles at " + path);
        return nullptr;
    }
    g->name = name;
    g->localPosition = {};
    if (auto* b = g->GetComponent<ParticleBurst>()) b->sortingOrder = kBurstOrder;
    g->SetActive(false);
    return g;
}

using BlotSprites = std::array<std::shared_ptr<Sprite>, watercolor::kBlotVariants>;

}  // namespace

std::shared_ptr<Prefab> MakeWatercolorDotTemplate(const std::string& name, float dotSize, float maxScale,
                                                  float spreadSeconds, std::shared_ptr<watercolor::WashSource> wash) {
    auto blots = std::make_shared<BlotSprites>();
    for (int k = 0; k < watercolor::kBlotVariants; ++k) {
        // Dividing the texture's width by the wanted span gives pixels per unit: 185 pixels for a
        // dotSize of 1 give 100, a sprite 1.85 units wide. The floor of 0.01 keeps a zero dotSize
        // from dividing by zero.
        auto tex = watercolor::Blot(k);
        (*blots)[size_t(k)] = Sprite::Create(tex, float(tex->width) / std::max(0.01f, dotSize * kBlotSpan));
    }
    auto prefab = std::make_shared<Prefab>();
    prefab->path = name;
    // The counter is shared because the lambda captures by value, and copies of it must go on
    // counting from the same number.
    auto stamped = std::make_shared<int>(0);
    prefab->build = [blots, stamped, name, dotSize, maxScale, spreadSeconds, wash](World& w, GameObject* parent) {
        const int n = (*stamped)++;
        const int k = n % watercolor::kBlotVariants;
        GameObject* dot = w.CreateObject(name + "(Clone)", parent);
        // The angles run 0, 137, 274, then 411 wrapped to 51, so dots stamped in a row are turned
        // well apart.
        dot->localEulerAngles = {0, 0, float((n * 137) % 360)};
        auto* mask = dot->AddComponent<SpriteMask>();
        mask->sprite = (*blots)[size_t(k)];
        mask->alphaCutoff = watercolor::kWetCutoff;
        // The collider covers dotSize across, not the wider blot of the mask.
        dot->AddComponent<CircleCollider2D>()->radius = dotSize * 0.5f;
        auto patch = [&](const char* what, int order) {
            auto* r = Child(w, dot, what)->AddComponent<SpriteRenderer>();
            r->color = {1, 1, 1, 0};
            r->sortingOrder = order;
            r->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
            return r;
        };
        auto* wc = dot->AddComponent<WatercolorDot>();
        wc->mask = mask;
        wc->wet = patch("Wet", kWetOrder);
        wc->rim = patch("Rim", kRimOrder);
        wc->source = wash;
        wc->variant = k;
        // The width at the largest scale, with a maxScale below 1 counted as 1: dotSize 0.4 and
        // maxScale 1.5 give 0.4 * 1.85 * 1.5 = 1.11.
        wc->diameter = dotSize * kBlotSpan * std::max(1.0f, maxScale);
        // A spread of 0.5 s becomes 0.8 s, and the floor keeps the duration above zero.
        wc->spreadSeconds = std::max(0.05f, spreadSeconds * 1.6f);
        return dot;
    };
    return prefab;
}

void BuildRealistic(World& w, GameObject* ereaser, const PicRealistic& r) {
    auto* paper = ereaser->AddComponent<WatercolorPaper>();
    paper->source = std::make_shared<watercolor::WashSource>();

    const Vec3 centre{r.coloredCenter.x, r.coloredCenter.y, 0};
    auto picture = SpriteOrNull(r.coloredSprite);
    // An empty path passes without a warning, unlike one that fails to load; in both cases the
    // layers are still built, without a sprite.
    if (!r.coloredSprite.empty() && !picture)
        Log::Warning("Realistic picture: no coloured picture at " + r.coloredSprite);
    // Stretches the picture to coloredSize on each axis by itself: a 5 by 4 picture for a 10 by 10
    // area gets scales of 2 and 2.5. Both layers use the same centre and scale, so the uncovered
    // parts line up with the sheet.
    auto layer = [&](const char* name, int order) {
        GameObject* g = Child(w, ereaser, name, centre);
        auto* sr = g->AddComponent<SpriteRenderer>();
        sr->sprite = picture;
        sr->sortingOrder = order;
        if (picture && picture->worldSize().x > 0 && picture->worldSize().y > 0)
            g->localScale = {r.coloredSize.x / picture->worldSize().x, r.coloredSize.y / picture->worldSize().y, 1};
        return sr;
    };
    paper->sheet = layer("Sheet", kSheetOrder);
    SpriteRenderer* colored = layer("ColoredPicture", kColoredOrder);
    colored->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
    paper->colored = colored;

    GameObject* masks = Child(w, ereaser, "Masks");
    GameObject* pos = Child(w, ereaser, "Pos", V3(r.toolPos));
    GameObject* toolParent = Child(w, ereaser, "ToolParent", V3(r.toolStart));
    GameObject* tool = Child(w, toolParent, "Tool");
    if (auto brush = SpriteOrNull(r.toolSprite)) {
        GameObject* look = Child(w, tool, "Brush");
        auto* sr = look->AddComponent<SpriteRenderer>();
        sr->sprite = brush;
        sr->sortingOrder = kToolOrder;
        // The scale goes on the brush's own object, so the nib, its sibling under the tool, keeps
        // its offset unscaled.
        FitHeight(look, brush.get(), r.toolSize);
    }
    auto* drag = tool->AddComponent<DragObjectAnywhere>();
    drag->pos = pos;
    drag->smoothSpeed = r.smoothSpeed;

    GameObject* nib = Child(w, tool, "Nib", V3(r.nibOffset));
    auto* pen = nib->AddComponent<PenDrawingWithCollider>();
    pen->coloredSprite = colored->gameObject();
    pen->MaskParent = masks;
    pen->drawingTemplate = MakeWatercolorDotTemplate(r.dotName, r.dotSize, r.maxScale, r.spreadSpeed, paper->source);
    pen->myParent = toolParent;
    pen->nipPosition = nib;
    pen->minDistance = r.minDistance;
    pen->maxScale = r.maxScale;
    pen->spreadSpeed = r.spreadSpeed;
    pen->count = r.count;
    if (GameObject* spray = PlaceParticles(w, nib, r.sprayParticle, "Spray")) {
        if (auto* b = spray->GetComponent<ParticleBurst>()) {
            // With both flags off, starting the burst is left to SprayLoop, and the object
            // outlasts a finished burst so the pen can show it again.
            b->playOnAwake = false;
            b->destroyWhenDone = false;
            spray->AddComponent<SprayLoop>()->burst = b;
        }
        pen->SprayParticle = spray;
    }
    pen->particals = PlaceParticles(w, ereaser, r.particle, "Particals");
    if (pen->particals) pen->particals->localPosition = centre;
}

}  // namespace cb
