/*
 * Simulates and draws a burst of short-lived particles. Play fills the list with random
 * directions, speeds and lives, Update moves and ages them and drops the expired, and Emit draws
 * the rest with SizeOf and ColorOf. Positions are in world space, so particles in flight do not
 * follow the object, though its scale still sizes them.
 */
#include "engine/render/ParticleBurst.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/DrawList.h"
#include "engine/render/SpriteRenderer.h"

namespace cb {

namespace {
// Bursts draw from their own sequence so that effects never shift the game's random numbers.
uint32_t g_burstSeed = 0x9E3779B9u;
// A xorshift generator. Next keeps the top 24 bits, which a float holds exactly, so the result is
// at least 0 and always below 1.
struct Rng {
    uint32_t s;
    float Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return float(s >> 8) / float(1u << 24);
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};
}  // namespace

void ParticleBurst::Start() {
    if (playOnAwake) Play();
}

void ParticleBurst::Play() {
    particles_.clear();
    Rng rng{g_burstSeed = g_burstSeed * 1664525u + 1013904223u};
    // Zero is a state xorshift never leaves: every draw would be 0.
    if (rng.s == 0) rng.s = 1;
    Vec3 origin = gameObject()->position();
    // With a count of zero or less the burst still starts, and the next Update ends it as if its
    // last particle had expired.
    for (int i = 0; i < std::max(0, count); ++i) {
        Particle p;
        float dir = (directionDegrees + rng.Range(-spreadDegrees / 2, spreadDegrees / 2)) * kDeg2Rad;
        float speed = rng.Range(speedMin, speedMax);
        p.pos = origin;
        p.vel = {std::cos(dir) * speed, std::sin(dir) * speed, 0};
        p.angle = rng.Range(0, 360);
        p.spin = rng.Range(spinMin, spinMax);
        // The floor keeps age / life from dividing by zero. A lifetime of 1 with jitter 0.3 gives
        // lives between 0.7 and 1.
        p.life = std::max(0.01f, lifetime * (1 - Clamp01(lifetimeJitter) * rng.Next()));
        p.color =
            colors.empty() ? Color::White() : colors[std::min(colors.size() - 1, size_t(rng.Next() * colors.size()))];
        particles_.push_back(p);
    }
    playing_ = true;
}

void ParticleBurst::Stop() {
    particles_.clear();
    playing_ = false;
}

void ParticleBurst::Update() {
    if (!playing_) return;
    float dt = useUnscaledTime ? world().time.unscaledDeltaTime : world().time.deltaTime;
    // Clamped at 0 so that a long frame stops a particle instead of reversing it; drag 1.5 over
    // 0.1 s keeps 0.85 of the speed.
    float keep = std::max(0.0f, 1 - drag * dt);
    for (auto& p : particles_) {
        p.vel = p.vel * keep;
        p.vel.y -= gravity * dt;
        p.pos += p.vel * dt;
        p.angle += p.spin * dt;
        p.age += dt;
    }
    particles_.erase(
        std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.life; }),
        particles_.end());
    // Reached only while playing, so Stop, which clears the flag itself, never destroys the
    // object.
    if (particles_.empty()) {
        playing_ = false;
        if (destroyWhenDone) world().Destroy(gameObject());
    }
}

float ParticleBurst::SizeOf(const Particle& p) const {
    Vec3 s = gameObject()->lossyScale();
    return Lerp(startSize, endSize, Clamp01(p.age / p.life)) * std::max(std::fabs(s.x), std::fabs(s.y));
}

Color ParticleBurst::ColorOf(const Particle& p) const {
    float t = Clamp01(p.age / p.life);
    Color c = p.color;
    // With fadeStart 0.5, a particle at 0.75 of its life has half its alpha. A fadeStart of 1 or
    // more means no fade, and the test also avoids dividing by zero.
    if (t > fadeStart && fadeStart < 1) c.a *= 1 - (t - fadeStart) / (1 - fadeStart);
    return c;
}

Bounds ParticleBurst::bounds() const {
    if (particles_.empty()) return {gameObject()->position(), {0, 0, 0}};
    Bounds b{particles_[0].pos, {0, 0, 0}};
    for (auto& p : particles_) b.Encapsulate(p.pos);
    float pad = std::max(startSize, endSize);
    b.extents += Vec3{pad, pad, 0};
    return b;
}

}  // namespace cb

namespace cb {

void ParticleBurst::Emit(DrawList& out, const DrawView& view) const {
    const Texture2D* tex = sprite && sprite->texture ? sprite->texture.get() : nullptr;
    for (const Particle& part : particles_) {
        Color c = ColorOf(part);
        float size = SizeOf(part);
        if (c.a <= 0 || size <= 0) continue;
        if (!tex) {
            *out.Band(PremultiplyColor(c), 1, size * 0.5f * view.ppu, true) = view(part.pos);
            continue;
        }
        Vec2 ws = sprite->worldSize();
        // Scales the sprite so its longer side equals size: a 2 x 1 sprite at size 0.5 gets k =
        // 0.25 and draws 0.5 x 0.25.
        float k = size / std::max(1e-6f, std::max(ws.x, ws.y));
        SpriteQuad q = MakeSpriteQuad(*sprite, false, false, k);
        float a = part.angle * kDeg2Rad, cs = std::cos(a), sn = std::sin(a);
        DrawPaint p;
        p.texture = tex;
        p.color = PremultiplyColor(c);
        p.bilinear = tex->bilinear;
        DrawVertex v[4];
        for (int j = 0; j < 4; ++j) {
            // Each corner is turned about the quad's own origin first and then moved to the
            // particle, so spin does not shift its position.
            Vec3 w{part.pos.x + q.p[j].x * cs - q.p[j].y * sn, part.pos.y + q.p[j].x * sn + q.p[j].y * cs, 0};
            Vec2 s = view(w);
            v[j] = {s.x, s.y, q.uv[j].x, q.uv[j].y};
        }
        out.Quad(p, v);
    }
}

}  // namespace cb
