/*
 * Gives render tests a scene to fill, draw and check by colour. The fixture sets up a world with
 * one camera; a test adds sprites or other components, calls Draw and hands the frame to the pixel
 * checks, which unpack texels and compare them within a tolerance. Screen size lives outside the
 * fixture, so it is set before each test and set again afterwards.
 */
#pragma once
// Small scenes drawn offscreen and read back pixel by pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

namespace cb::testing {

struct Rgba {
    int r, g, b, a;
};
// Red sits in the lowest byte and alpha in the highest, so 0xFF0000FF unpacks to opaque red.
inline Rgba ToRgba(uint32_t t) { return {int(t & 255), int((t >> 8) & 255), int((t >> 16) & 255), int(t >> 24)}; }
// Alpha is not compared, so a clear black texel also matches kBlack. The tolerance is inclusive
// per channel: at 3, a red of 252 matches 255 and 251 does not.
inline bool Near(uint32_t t, Rgba want, int tol = 3) {
    Rgba c = ToRgba(t);
    return std::abs(c.r - want.r) <= tol && std::abs(c.g - want.g) <= tol && std::abs(c.b - want.b) <= tol;
}
inline ::testing::AssertionResult PixelIs(const Texture2D& f, int x, int y, Rgba want, int tol = 3) {
    uint32_t t = f.GetPixel(x, y);
    if (Near(t, want, tol)) return ::testing::AssertionSuccess();
    Rgba c = ToRgba(t);
    return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is " << c.r << "," << c.g << "," << c.b
                                         << " want " << want.r << "," << want.g << "," << want.b;
}
inline int CountNear(const Texture2D& f, Rgba want, int tol = 3) {
    int n = 0;
    for (uint32_t t : f.pixels) n += Near(t, want, tol);
    return n;
}

inline std::shared_ptr<Texture2D> SolidTexture(int w, int h, uint32_t texel) {
    auto t = std::make_shared<Texture2D>(w, h, texel);
    t->bilinear = false;
    return t;
}

constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255},
    kWhite{255, 255, 255, 255};

// A 100x100 screen with one camera at the origin showing 2x2 world units (50 pixels a unit) on
// black.
struct SceneFixture : ::testing::Test {
    World world;
    SceneRenderer renderer;
    Camera* cam = nullptr;
    int W = 100, H = 100;

    void SetUp() override {
        world.MakeCurrent();
        Screen::Set(W, H, 160);
        cam = world.CreateObject("Main Camera")->AddComponent<Camera>();
        cam->gameObject()->localPosition = {0, 0, -10};
        // Half the view's height in world units, hence 100 pixels over 2 units.
        cam->orthographicSize = 1;
        cam->backgroundColor = Color::Black();
    }
    void TearDown() override { Screen::Set(540, 960, 160); }

    SpriteRenderer* AddSprite(const std::string& name, std::shared_ptr<Texture2D> tex, Vec3 pos, float ppu) {
        GameObject* g = world.CreateObject(name);
        g->localPosition = pos;
        auto* sr = g->AddComponent<SpriteRenderer>();
        // Texels divided by ppu give the size in units: 4 texels at ppu 8 span half a unit, 25
        // pixels.
        sr->sprite = Sprite::Create(std::move(tex), ppu);
        return sr;
    }
    const Texture2D& Draw() {
        renderer.Draw(world, W, H);
        // A reference, not a copy: read what you need before drawing again.
        return renderer.frame();
    }
};

}  // namespace cb::testing
