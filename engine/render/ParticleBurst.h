#pragma once
// A burst of sprites flying out from the object: each has a speed, a spin, and a size and colour
// that change over its life. When the last one has faded the burst ends and, unless told not to,
// removes its object.
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace cb {

class ParticleBurst : public Renderer {
public:
    std::shared_ptr<Sprite> sprite;  // none: round dots
    int count = 24;
    float lifetime = 1.0f;                     // seconds
    float lifetimeJitter = 0.3f;               // share of lifetime taken off at random
    float speedMin = 1.5f, speedMax = 4.0f;    // world units per second
    float spinMin = -360, spinMax = 360;       // degrees per second
    float startSize = 0.25f, endSize = 0.05f;  // world units
    float gravity = 0;                         // world units per second squared, pulls -y
    float drag = 1.5f;                         // share of speed lost per second
    float spreadDegrees = 360;                 // cone around directionDegrees
    float directionDegrees = 90;
    std::vector<Color> colors{Color::White()};  // each particle picks one
    float fadeStart = 0.5f;                     // share of life after which alpha falls to 0
    bool playOnAwake = true;
    bool destroyWhenDone = true;
    bool useUnscaledTime = false;

    void Play();
    void Stop();  // clears the particles
    bool isPlaying() const { return playing_; }

    void Start() override;  // fields set after AddComponent still count
    void Update() override;
    Bounds bounds() const override;
    void Emit(DrawList& out, const DrawView& view) const override;

    struct Particle {
        Vec3 pos;  // world
        Vec3 vel;
        float angle = 0, spin = 0;
        float age = 0, life = 1;
        Color color;
    };
    const std::vector<Particle>& particles() const { return particles_; }
    // Size and colour of a particle now (the renderer asks).
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;

private:
    std::vector<Particle> particles_;
    bool playing_ = false;
};

}  // namespace cb
