#include "scenes/ParticleLoader.h"

#include <fstream>
#include <iterator>

#include "content/format/ContentJson.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/SpriteRenderer.h"
#include "game/paint/AddTextWithParticle.h"
#include "game/paint/ArtAhead.h"
#include "game/realistic/SprayLoop.h"
#include "game/services/device/QualitySettings.h"
#include "game/vocab/Names.h"
#include "scenes/PrefabLoaders.h"

namespace cb {
namespace {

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
    float duration = 0;  // the template lasts at least this long
    std::vector<std::shared_ptr<Sprite>> praise;
};

// Words are drawn over the picture, the lines and its scenery.
constexpr int kPraiseSortingOrder = 40;

// The word of praise that rises from the burst. Templates are placed turned -90 degrees about x
// (as the particle systems they stand for are), so the word turns back to face the camera.
void AddPraise(World& w, GameObject* burst, const std::vector<std::shared_ptr<Sprite>>& sprites) {
    GameObject* g = w.CreateObject("Praise", burst);
    g->layer = burst->layer;
    g->localEulerAngles = {90, 0, 0};
    auto* r = g->AddComponent<SpriteRenderer>();
    r->sortingOrder = kPraiseSortingOrder;
    r->color.a = 0;  // shown when the word is picked
    auto* text = g->AddComponent<AddTextWithParticle>();
    text->appreciativeTextSprite = sprites;
    text->spriteRenderer = r;
}

// Lets the burst end before the template goes when the template must last longer (a word still
// fading): the template removes itself once both are over.
void KeepFor(ParticleBurst* b, float seconds) {
    if (!b->destroyWhenDone || seconds <= b->lifetime) return;
    b->destroyWhenDone = false;
    Ref<GameObject> self(b->gameObject());
    b->Invoke(
        [self] {
            if (self) World::Current()->Destroy(self.get());
        },
        seconds);
}

}  // namespace

std::shared_ptr<Prefab> LoadParticlePrefab(const std::string& resourcePath) {
    std::string file = Resources::FindFile(resourcePath, {".particle"});
    if (file.empty()) return nullptr;
    std::ifstream in(file, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    ParticleSettings p;
    ContentErrors errors;
    bool ok = ReadParticle(text, file, p, errors);
    for (const std::string& e : errors) Log::Error("Particle template: " + e);
    if (!ok) return nullptr;
    auto burst = std::make_shared<BurstSettings>();
    burst->count = p.count;
    burst->lifetime = p.lifetimeMax;
    burst->lifetimeJitter = p.lifetimeMax > 0 ? 1 - p.lifetimeMin / p.lifetimeMax : 0;
    burst->speedMin = p.speedMin;
    burst->speedMax = p.speedMax;
    burst->spinMin = p.spinMin;
    burst->spinMax = p.spinMax;
    burst->startSize = p.startSize;
    burst->endSize = p.endSize;
    // The file gives the acceleration on y; the burst's gravity pulls towards -y.
    burst->gravity = -p.gravity;
    if (p.fade) burst->fadeStart = 0;
    if (!p.colors.empty()) {
        burst->colors.clear();
        for (const Rgba& c : p.colors) burst->colors.push_back({c.r, c.g, c.b, c.a});
    }
    burst->destroyWhenDone = p.destroyWhenDone;
    burst->duration = p.duration;
    std::shared_ptr<Sprite> sprite;
    if (!p.sprite.empty() && ImageCodec::Installed()) sprite = Resources::Load<Sprite>(p.sprite);
    if (sprite) ArtAhead::Add(sprite->texture);
    if (ImageCodec::Installed()) {
        for (const std::string& word : p.praise) {
            if (auto s = Resources::Load<Sprite>(word)) {
                ArtAhead::Add(s->texture);
                burst->praise.push_back(std::move(s));
            } else {
                Log::Error("Particle template " + resourcePath + ": no praise sprite " + word);
            }
        }
    }

    auto prefab = std::make_shared<Prefab>();
    prefab->path = resourcePath;
    std::string name = resourcePath.substr(resourcePath.find_last_of('/') + 1);
    prefab->build = [burst, sprite, name](World& w, GameObject* parent) {
        GameObject* g = w.CreateObject(name, parent);
        auto* b = g->AddComponent<ParticleBurst>();
        b->sprite = sprite;
        b->count = QualitySettings::ParticleCount(burst->count);  // fewer on low-memory devices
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
        if (!burst->praise.empty()) {
            AddPraise(w, g, burst->praise);
            KeepFor(b, burst->duration);
        }
        return g;
    };
    return prefab;
}

void RegisterParticleLoader() { PrefabLoaders::Add(names::kParticles, LoadParticlePrefab); }

GameObject* PlaceLoopingBurst(World& w, GameObject* parent, const std::string& resourcePath, const std::string& name,
                              int sortingOrder) {
    auto prefab = Resources::Load<Prefab>(resourcePath);
    GameObject* g = prefab ? Instantiate(*prefab, parent) : nullptr;
    auto* b = g ? g->GetComponent<ParticleBurst>() : nullptr;
    if (!b) {
        Log::Warning("No particles at " + resourcePath + " for " + name);
        if (g) w.Destroy(g);
        return nullptr;
    }
    g->name = name;
    g->layer = parent ? parent->layer : 0;
    g->localPosition = {};
    b->sortingOrder = sortingOrder;
    b->playOnAwake = false;
    b->destroyWhenDone = false;
    g->AddComponent<SprayLoop>()->burst = b;
    g->SetActive(false);
    return g;
}

}  // namespace cb
