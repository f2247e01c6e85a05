#include "game/pens/PenNib.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/SpriteRenderer.h"

namespace cb {
namespace {
constexpr Vec2 kDefaultTip{0.14f, 0.86f};
}

std::vector<Vec2> PenNib::LoadTips(size_t pens) {
    std::vector<Vec2> tips(pens, kDefaultTip);
    std::vector<bool> seen(pens, false);
    const std::string file = Resources::FindFile("Pens/pens", {".json"});
    std::ifstream in(file);
    nlohmann::json j = in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
    if (!j.is_array()) {
        Log::Error("Cannot read the pens' nibs from Pens/pens.json; every nib sits in the lower-left corner");
        return tips;
    }
    for (const auto& e : j) {
        if (!e.is_object()) continue;
        auto index = e.find("index");
        auto tip = e.find("tip");
        if (index == e.end() || !index->is_number_integer() || tip == e.end() || !tip->is_array() || tip->size() != 2 ||
            !(*tip)[0].is_number() || !(*tip)[1].is_number())
            continue;
        long i = index->get<long>();
        float x = (*tip)[0].get<float>(), y = (*tip)[1].get<float>();
        if (i < 0 || size_t(i) >= pens || !(x >= 0 && x <= 1 && y >= 0 && y <= 1)) continue;
        tips[size_t(i)] = {x, y};
        seen[size_t(i)] = true;
    }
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
    Vec3 local{(tip.x - pivot.x) * size.x, ((1 - tip.y) - pivot.y) * size.y, 0};
    if (r.flipX) local.x = -local.x;
    if (r.flipY) local.y = -local.y;
    return g->TransformPoint(local);
}

}  // namespace cb
