/*
 * Loads the nib positions and converts them for sprites and the world. Tips measure y from the top
 * while pivots measure it from the bottom, so both conversions use 1 - y. For a sprite made by
 * PivotAtTip, NibWorld with the same tip gives the object's own position.
 */
#include "game/pens/PenNib.h"

#include <fstream>
#include <iterator>

#include "content/format/ContentJson.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/SpriteRenderer.h"
#include "game/vocab/Names.h"

namespace cb {
namespace {
constexpr Vec2 kDefaultTip{0.14f, 0.86f};
}

std::vector<Vec2> PenNib::LoadTips(size_t pens) {
    std::vector<Vec2> tips(pens, kDefaultTip);
    std::vector<bool> seen(pens, false);
    const std::string file = Resources::FindFile(names::kPenList, {".json"});
    std::ifstream in(file, std::ios::binary);
    if (file.empty() || !in) {
        Log::Error("Cannot read the pens' nibs from Pens/pens.json; every nib sits in the lower-left corner");
        return tips;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    ContentErrors errors;
    for (const PenEntry& e : ReadPens(text, file, errors)) {
        float x = e.tip[0], y = e.tip[1];
        // Written as a negated range test so that NaN is rejected too. A skipped entry leaves the
        // default tip in place and, unless another entry supplies that pen, is logged below. If an
        // index appears twice, the later valid entry wins.
        if (e.index < 0 || size_t(e.index) >= pens || !(x >= 0 && x <= 1 && y >= 0 && y <= 1)) continue;
        tips[size_t(e.index)] = {x, y};
        seen[size_t(e.index)] = true;
    }
    for (const std::string& e : errors) Log::Error("Bad content: " + e);
    for (size_t i = 0; i < pens; ++i)
        if (!seen[i]) Log::Error("Pens/pens.json gives no nib for pen " + std::to_string(i));
    return tips;
}

std::shared_ptr<Sprite> PenNib::PivotAtTip(const std::shared_ptr<Sprite>& sprite, Vec2 tip) {
    if (!sprite) return nullptr;
    auto copy = std::make_shared<Sprite>(*sprite);
    copy->pivot = {tip.x, 1 - tip.y};  // the pivot counts from the bottom
    return copy;
}

Vec3 PenNib::NibWorld(const SpriteRenderer& r, Vec2 tip) {
    const GameObject* g = r.gameObject();
    if (!r.sprite || !g) return g ? g->position() : Vec3{};
    Vec2 size = r.sprite->worldSize();
    Vec2 pivot = r.sprite->pivot;
    // For a 2 by 2 sprite pivoted at its middle, tip (0.14, 0.86) gives (-0.72, -0.72), down and
    // left of the pivot.
    Vec3 local{(tip.x - pivot.x) * size.x, ((1 - tip.y) - pivot.y) * size.y, 0};
    if (r.flipX) local.x = -local.x;
    if (r.flipY) local.y = -local.y;
    return g->TransformPoint(local);
}

}  // namespace cb
