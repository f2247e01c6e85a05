#include "scenes/ParticleLoader.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/render/ParticleBurst.h"
#include "scenes/PrefabLoaders.h"

namespace cb {
namespace {

bool ParseHexColor(const std::string& s, Color& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        try {
            v[i] = unsigned(std::stoul(s.substr(1 + i * 2, 2), nullptr, 16));
        } catch (...) {
            return false;
        }
    }
    out = {v[0] / 255.f, v[1] / 255.f, v[2] / 255.f, v[3] / 255.f};
    return true;
}

// A [min, max] pair from the file, or the fallback when the key is absent.
void Range(const nlohmann::json& j, const char* key, float& lo, float& hi) {
    if (!j.contains(key)) return;
    const auto& r = j.at(key);
    lo = r.at(0).get<float>();
    hi = r.at(1).get<float>();
}

// What the file sets on the burst; copied into every placement.
struct BurstSettings {
    int count = 24;
    float lifetime = 1, lifetimeJitter = 0.3f;
    float speedMin = 1.5f, speedMax = 4;
    float spinMin = -360, spinMax = 360;
    float startSize = 0.25f, endSize = 0.05f;
    float gravity = 0;
    float fadeStart = 0.5f;
    std::vector<Color> colors{Color::White()};
    bool destroyWhenDone = true;
};

}  // namespace

std::shared_ptr<Prefab> LoadParticlePrefab(const std::string& resourcePath) {
    std::string file = Resources::FindFile(resourcePath, {".particle"});
    if (file.empty()) return nullptr;
    std::ifstream in(file);
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error("Particle template '" + resourcePath + "' is not a JSON object");
        return nullptr;
    }
    auto burst = std::make_shared<BurstSettings>();
    try {
        burst->count = j.value("count", burst->count);
        float lifeMin = burst->lifetime, lifeMax = burst->lifetime;
        Range(j, "lifetime", lifeMin, lifeMax);
        burst->lifetime = lifeMax;
        burst->lifetimeJitter = lifeMax > 0 ? 1 - lifeMin / lifeMax : 0;
        Range(j, "speed", burst->speedMin, burst->speedMax);
        Range(j, "spin", burst->spinMin, burst->spinMax);
        Range(j, "size", burst->startSize, burst->endSize);
        // The file gives the acceleration on y; the burst's gravity pulls towards -y.
        burst->gravity = -j.value("gravity", 0.0f);
        if (j.contains("fade")) burst->fadeStart = 0;
        if (j.contains("colors")) {
            burst->colors.clear();
            for (const auto& c : j.at("colors")) {
                Color col;
                if (ParseHexColor(c.get<std::string>(), col)) burst->colors.push_back(col);
            }
            if (burst->colors.empty()) burst->colors.push_back(Color::White());
        }
        burst->destroyWhenDone = j.value("destroyWhenDone", true);
    } catch (const std::exception& e) {
        Log::Error("Particle template '" + resourcePath + "': " + e.what());
        return nullptr;
    }
    std::shared_ptr<Sprite> sprite;
    if (j.contains("sprite") && j.at("sprite").is_string() && ImageCodec::Installed())
        sprite = Resources::Load<Sprite>(j.at("sprite").get<std::string>());

    auto prefab = std::make_shared<Prefab>();
    prefab->path = resourcePath;
    std::string name = resourcePath.substr(resourcePath.find_last_of('/') + 1);
    prefab->build = [burst, sprite, name](World& w, GameObject* parent) {
        GameObject* g = w.CreateObject(name, parent);
        auto* b = g->AddComponent<ParticleBurst>();
        b->sprite = sprite;
        b->count = burst->count;
        b->lifetime = burst->lifetime;
        b->lifetimeJitter = burst->lifetimeJitter;
        b->speedMin = burst->speedMin;
        b->speedMax = burst->speedMax;
        b->spinMin = burst->spinMin;
        b->spinMax = burst->spinMax;
        b->startSize = burst->startSize;
        b->endSize = burst->endSize;
        b->gravity = burst->gravity;
        b->fadeStart = burst->fadeStart;
        b->colors = burst->colors;
        b->destroyWhenDone = burst->destroyWhenDone;
        return g;
    };
    return prefab;
}

void RegisterParticleLoader() { PrefabLoaders::Add("Particles/", LoadParticlePrefab); }

}  // namespace cb
