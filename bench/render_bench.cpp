// Software frame budget: a 540x960 frame of a placed picture, and a paint texture re-read after
// it changed.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/CpuBackend.h"
#include "engine/render/LineMesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/assets/AssetBackends.h"

using namespace cb;

namespace {

// A picture like the game places: ten areas side by side, 5 units across, each a grid mesh of
// 320 triangles with its own 512x512 paint texture; 24 outline segments of 60 points; a pen
// sprite; the play screen's buttons and captions.
struct PictureScene {
    // Members are destroyed in reverse order, so the textures held here and the renderer go before
    // the world they drew from.
    World world;
    SceneRenderer renderer;
    // One paint texture for each area, in area order and shared with that area's MeshRenderer, so
    // a benchmark that writes to paints[4] changes what the fifth area shows.
    std::vector<std::shared_ptr<Texture2D>> paints;

    PictureScene() {
        world.MakeCurrent();
        // The same size that the Draw calls below are given, so the canvas and the frame agree.
        Screen::Set(540, 960, 160);
        InstallAssetBackends();
        const char* names[] = {"Main Camera", "Pen Camera", "Particle Camera"};
        for (int i = 0; i < 3; ++i) {
            GameObject* c = world.CreateObject(names[i]);
            c->localPosition = {0, 0, -10};
            auto* cam = c->AddComponent<Camera>();
            cam->orthographicSize = 4;
            cam->depth = float(i);
            // One bit for each camera: 1, 2 and 4. The pen is put on layer 1 below to match the
            // second camera's mask.
            cam->cullingMask = 1u << i;
            cam->backgroundColor = Color(1, 1, 1, 1);
            // The later cameras clear depth only, so that they draw over the first one's picture
            // instead of wiping it.
            if (i > 0) cam->clearFlags = CameraClearFlags::Depth;
        }
        GameObject* pic = world.CreateObject("Picture");
        for (int a = 0; a < 10; ++a) {
            GameObject* g = world.CreateObject("Area" + std::to_string(a), pic);
            auto mesh = std::make_shared<Mesh>();
            const int nx = 8, ny = 20;
            // Strip a starts at -2.5 + 0.5a: the first runs from -2.5 to -2 and the last from 2 to
            // 2.5, so the ten together fill the 5 units.
            float x0 = -2.5f + 0.5f * float(a), w = 0.5f, y0 = -2.5f, h = 5;
            for (int j = 0; j <= ny; ++j)
                for (int i = 0; i <= nx; ++i) {
                    float u = float(i) / nx, v = float(j) / ny;
                    // a little wobble so the edges are not axis-aligned
                    float wob = 0.01f * std::sin(float(i + j));
                    mesh->vertices.push_back({x0 + u * w + wob, y0 + v * h, 0});
                    mesh->uv.push_back({u, v});
                }
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i) {
                    // Vertices lie row by row, nx + 1 = 9 to a row, so k is a cell's lower left
                    // corner and k + nx + 1 the one above it. For j = 1, i = 2, k is 11 and the
                    // triangles are 11, 12, 21 and 11, 21, 20.
                    int k = j * (nx + 1) + i;
                    mesh->triangles.insert(mesh->triangles.end(), {k, k + 1, k + nx + 2, k, k + nx + 2, k + nx + 1});
                }
            mesh->RecalculateBounds();
            auto tex = std::make_shared<Texture2D>(512, 512, PackRGBA(255, 255, 255, 255));
            // Colours every third column and leaves white between. Both computed channels fit a
            // byte: 25 * 9 is 225, and the last x, 510, gives 255.
            for (int y = 0; y < 512; ++y)
                for (int x = 0; x < 512; x += 3)
                    tex->SetPixel(x, y, PackRGBA(uint8_t(25 * a), uint8_t(x / 2), 200, 255));
            paints.push_back(tex);
            auto* mr = g->AddComponent<MeshRenderer>();
            mr->mesh = mesh;
            mr->texture = tex;
        }
        for (int s = 0; s < 24; ++s) {
            GameObject* g = world.CreateObject("Segment" + std::to_string(s), pic);
            auto* line = g->AddComponent<LineMesh>();
            // Six columns by four rows; s / 6 is an integer division, so segment 13 stands in
            // column 1, row 2, at (-1.2, 0.4).
            float cx = -2 + float(s % 6) * 0.8f, cy = -2 + float(s / 6) * 1.2f;
            for (int k = 0; k < 60; ++k) {
                // Dividing by 59 makes the last of the 60 points land on 3.1, just short of pi, so
                // each line is nearly half an ellipse.
                float t = float(k) / 59 * 3.1f;
                line->points.push_back({cx + 0.4f * std::cos(t), cy + 0.5f * std::sin(t), 0});
            }
            line->width = 0.06f;
            line->sortingOrder = 5;
        }
        GameObject* pen = world.CreateObject("Pen");
        pen->layer = 1;
        auto* sr = pen->AddComponent<SpriteRenderer>();
        sr->sprite = Sprite::Create(std::make_shared<Texture2D>(128, 256, PackRGBA(240, 120, 40, 255)));

        GameObject* canvas = world.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        for (int b = 0; b < 6; ++b) {
            GameObject* g = world.CreateObject("Btn" + std::to_string(b), canvas);
            auto* rt = g->AddComponent<RectTransform>();
            // b % 3 gives the anchors 0, 0.5 and 1 across; the first three buttons go to the top
            // edge, the others to the bottom. The pivot equals the anchor, which keeps each button
            // inside the screen at the edges.
            rt->anchorMin = rt->anchorMax = {float(b % 3) / 2, b < 3 ? 1.0f : 0.0f};
            rt->pivot = {float(b % 3) / 2, b < 3 ? 1.0f : 0.0f};
            rt->sizeDelta = {90, 90};
            auto* img = g->AddComponent<Image>();
            img->sprite = Sprite::Create(std::make_shared<Texture2D>(90, 90, PackRGBA(90, 160, 250, 230)));
        }
        GameObject* label = world.CreateObject("Level", canvas);
        auto* rt = label->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0.5f, 1};
        rt->anchoredPosition = {0, -60};
        rt->sizeDelta = {300, 60};
        label->AddComponent<Text>()->text = "LEVEL 12";
        renderer.Draw(world, 540, 960);  // first read of every texture
    }
};

void BM_PictureFrame540x960(benchmark::State& state) {
    // Built before the timed loop, so neither the set-up nor the first draw counts towards the
    // frame time.
    PictureScene scene;
    for (auto _ : state) {
        scene.renderer.Draw(scene.world, 540, 960);
        // Makes the pixels count as used, so the compiler cannot drop the work that produced them.
        benchmark::DoNotOptimize(scene.renderer.frame().pixels.data());
    }
    state.counters["triangles"] = double(scene.renderer.stats().triangles);
}
BENCHMARK(BM_PictureFrame540x960)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same frame drawn whole every time (nothing changes between these frames, so the game's
// renderer redraws nothing of it): the rasteriser's cost for the whole screen.
void BM_PictureFrame540x960_Whole(benchmark::State& state) {
    PictureScene scene;
    // The cast is unchecked: it holds only while the scene renderer's backend is a CpuBackend. The
    // flag is cleared before the loop, so it covers each timed frame.
    static_cast<CpuBackend&>(scene.renderer.backend()).damageTracking = false;
    for (auto _ : state) {
        scene.renderer.Draw(scene.world, 540, 960);
        benchmark::DoNotOptimize(scene.renderer.frame().pixels.data());
    }
    state.counters["triangles"] = double(scene.renderer.stats().triangles);
}
BENCHMARK(BM_PictureFrame540x960_Whole)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The area being painted changes every frame: its texture is read again each time.
void BM_PictureFramePaintingOneArea(benchmark::State& state) {
    PictureScene scene;
    auto tex = scene.paints[4];
    for (auto _ : state) {
        // The same value is written every time, so after the first pass it is MarkChanged, not a
        // new colour, that makes the texture count as changed.
        tex->SetPixel(10, 10, PackRGBA(1, 2, 3, 255));
        tex->MarkChanged();
        scene.renderer.Draw(scene.world, 540, 960);
        benchmark::DoNotOptimize(scene.renderer.frame().pixels.data());
    }
}
BENCHMARK(BM_PictureFramePaintingOneArea)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Times the upload alone, with no scene and no drawing around it.
void BM_PaintTextureUpload1024(benchmark::State& state) {
    CpuBackend renderer;
    Texture2D tex(1024, 1024, PackRGBA(255, 255, 255, 255));
    // One texel in seven is half transparent. 1024 is not a multiple of 7, so the pattern shifts
    // from row to row instead of forming columns.
    for (int i = 0; i < 1024 * 1024; i += 7) tex.pixels[size_t(i)] = PackRGBA(200, 30, 30, 128);  // some soft texels
    // The first upload stays outside the loop, so the loop times repeated uploads of a texture the
    // backend has already seen.
    renderer.Upload(tex);
    for (auto _ : state) {
        tex.MarkChanged();
        benchmark::DoNotOptimize(renderer.Upload(tex).pixels.data());
    }
}
BENCHMARK(BM_PaintTextureUpload1024)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
