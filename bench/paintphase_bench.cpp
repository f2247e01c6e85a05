// One frame of the stroke generator at its strongest tuning (100 live points) on a 1024x1024
// area texture (argument: the area's side in world units), with the area's colour counter
// following every dab as in play; and keeping the pen inside an area of 500 triangles when the
// finger's target lies outside it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/paint/ColorCounter.h"
#include "engine/paint/ColorReference.h"
#include "engine/paint/PaintSphere.h"
#include "engine/paint/PaintableTexture.h"
#include "engine/render/MeshRenderer.h"
#include "game/input/SwipePad.h"
#include "game/paint/CalculatorHit.h"
#include "game/paint/PaintColors.h"

using namespace cb;

namespace {

constexpr float kDt = 1.0f / 60;

// Moves the pen a little every frame, as a finger rubbing a circle, and asks for a frame of
// stroke generation, as the colouring phase does.
class RubDriver : public Component {
public:
    CalculatorHit* hit = nullptr;
    GameObject* pen = nullptr;
    PaintSphere* sphere = nullptr;
    bool alternate = false;  // a new colour every frame: no dab lands on texels already its colour
    float angle = 0, centre = 1;
    void Update() override {
        angle += 0.05f;
        if (alternate) {
            Color c = sphere->color;
            sphere->color = {c.b, c.r, c.g, c.a};
        }
        // 0.04 units a frame: two new points a frame at 0.02 spacing, so all 100 slots stay live.
        pen->SetPosition({centre + 0.8f * std::cos(angle), centre + 0.8f * std::sin(angle), 0});
        hit->KeepPainting();
    }
};

// The area as the game sets it up: `side` units square on its 1024x1024 texture, switch on,
// counter with the picked colour as its reference. 4 units is the median area of the shipped
// pictures (256 texels a unit: the largest dab is about 1500 texels); 2 units is a small,
// dense area (512 texels a unit, dabs four times the texels).
struct StrokeScene {
    World world;
    CalculatorHit* hit = nullptr;
    RubDriver* driver = nullptr;
    explicit StrokeScene(float side) {
        world.MakeCurrent();
        auto mesh = std::make_shared<Mesh>();
        mesh->vertices = {{0, 0, 0}, {side, 0, 0}, {0, side, 0}, {side, side, 0}};
        mesh->uv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        mesh->triangles = {0, 1, 2, 2, 1, 3};
        mesh->RecalculateBounds();
        GameObject* area = world.CreateObject("area");
        area->AddComponent<MeshRenderer>()->mesh = mesh;
        auto* tex = area->AddComponent<PaintableTexture>();
        tex->SetSize(1024, 1024);
        area->AddComponent<PaintableMesh>();
        auto* counter = area->AddComponent<ColorCounter>();
        auto* picked = world.CreateObject("picked")->AddComponent<ColorReference>();
        picked->color = {0.9f, 0.2f, 0.1f, 1};

        GameObject* pen = world.CreateObject("pen");
        auto* sphere = pen->AddComponent<PaintSphere>();
        sphere->color = picked->color;
        sphere->hardness = 0.6f;
        sphere->UseColourOnlyBlend();
        hit = world.CreateObject("SmoothPaint", pen)->AddComponent<CalculatorHit>();
        world.Step(kDt);  // its first frame tunes it to this machine; then the strongest tuning
        hit->Length = 100;
        hit->MinHitDistance = 0.02f;
        CalculatorHit::timerOffset = 1.0f;
        hit->AllocatePoints();
        hit->PaintSphere = sphere;
        auto* driver = world.CreateObject("driver")->AddComponent<RubDriver>();
        driver->hit = hit;
        driver->pen = pen;
        driver->sphere = sphere;
        this->driver = driver;
        counter->GetRatio(picked);
        driver->centre = side * 0.5f;
        SwipePad::Pressed = true;
        hit->ResetHitPoint();
        for (int i = 0; i < 120; ++i) world.Step(kDt);  // fill the ring
    }
    ~StrokeScene() { SwipePad::Pressed = false; }
};

void BM_KeepPaintingFrame_100Points_1024(benchmark::State& state) {
    StrokeScene scene(float(state.range(0)));
    int live = 0;
    for (auto _ : state) {
        scene.world.Step(kDt);
        live = 0;
        for (int i = 0; i < scene.hit->dynamicLength; ++i) live += scene.hit->Points[size_t(i)].timer < 1;
    }
    state.counters["live_points"] = live;
    state.counters["ring"] = scene.hit->dynamicLength;
}
BENCHMARK(BM_KeepPaintingFrame_100Points_1024)
    ->Arg(4)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The worst case of the same: the colour changes every frame, so every dab repaints texels of
// another colour (a rub mostly goes over its own paint, which costs far less).
void BM_KeepPaintingFrame_100Points_1024_NewColourEachFrame(benchmark::State& state) {
    StrokeScene scene(float(state.range(0)));
    scene.driver->alternate = true;
    for (auto _ : state) scene.world.Step(kDt);
}
BENCHMARK(BM_KeepPaintingFrame_100Points_1024_NewColourEachFrame)
    ->Arg(4)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A disc of 500 thin triangles around its centre, under a picture's transform.
struct DiscArea {
    World world;
    PaintColors* painter = nullptr;
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
    DiscArea() {
        world.MakeCurrent();
        const int n = 500;
        mesh->vertices.push_back({0, 0, 0});
        for (int i = 0; i < n; ++i) {
            float a = 6.2831853f * float(i) / float(n);
            mesh->vertices.push_back({std::cos(a), std::sin(a), 0});
        }
        for (int i = 0; i < n; ++i) mesh->triangles.insert(mesh->triangles.end(), {0, 1 + i, 1 + (i + 1) % n});
        mesh->RecalculateBounds();
        GameObject* root = world.CreateObject("picture");
        root->localPosition = {0.3f, -0.2f, 0};
        root->localScale = {1.5f, 1.5f, 1};
        painter = world.CreateObject("PaintColors", root)->AddComponent<PaintColors>();
        GameObject* area = world.CreateObject("Area", painter->gameObject());
        area->AddComponent<MeshRenderer>()->mesh = mesh;
        painter->PaintAreas.emplace_back(area->AddComponent<PaintArea>());
        painter->index = 0;
    }
};

void BM_KeepPenInside_500Triangles_TargetOutside(benchmark::State& state) {
    DiscArea disc;
    float a = 0;
    for (auto _ : state) {
        a += 0.37f;
        Vec3 target{0.3f + 4 * std::cos(a), -0.2f + 4 * std::sin(a), 0};
        Vec3 q = disc.painter->IsPointInsideMesh(*disc.mesh, target) ? target
                                                                     : disc.painter->FindClosestPointInsideMesh(target);
        benchmark::DoNotOptimize(q);
    }
}
BENCHMARK(BM_KeepPenInside_500Triangles_TargetOutside)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
