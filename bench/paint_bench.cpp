// Brush dabs on a 1024x1024 paint texture against cairo drawing the same soft round dab on the
// same size of surface, and the coverage read against a recount of the whole texture.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/paint/ColorCounter.h"
#include "engine/paint/ColorReference.h"
#include "engine/paint/PaintFill.h"
#include "engine/paint/PaintSphere.h"
#include "engine/paint/PaintableTexture.h"
#include "engine/render/CpuBackend.h"

using namespace cb;

namespace {

constexpr int kSide = 1024;
constexpr float kAreaUnits = 2.0f;  // the area is 2x2 world units: 512 texels a unit
constexpr float kHardness = 0.3f;
constexpr float kOpacity = 0.8f;

// A painted area as the game sets it up: texture, switch, counter, a reference for the colour.
struct Area {
    World world;
    PaintableTexture* tex;
    ColorCounter* counter;
    PaintSphere* sphere;
    ColorReference* ref;
    Area() {
        world.MakeCurrent();
        auto mesh = std::make_shared<Mesh>();
        mesh->vertices = {{0, 0, 0}, {kAreaUnits, 0, 0}, {0, kAreaUnits, 0}, {kAreaUnits, kAreaUnits, 0}};
        mesh->uv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        mesh->triangles = {0, 1, 2, 2, 1, 3};
        GameObject* g = world.CreateObject("area");
        tex = g->AddComponent<PaintableTexture>();
        tex->SetMesh(mesh);
        tex->SetSize(kSide, kSide);
        g->AddComponent<PaintableMesh>();
        counter = g->AddComponent<ColorCounter>();
        sphere = world.CreateObject("pen")->AddComponent<PaintSphere>();
        sphere->color = {0.9f, 0.2f, 0.1f, 1};
        sphere->opacity = kOpacity;
        sphere->hardness = kHardness;
        sphere->UseColourOnlyBlend();
        ref = world.CreateObject("picked")->AddComponent<ColorReference>();
        ref->color = sphere->color;
        counter->GetRatio(ref);
        fill = g->AddComponent<PaintFill>();
    }
    PaintFill* fill = nullptr;
};

// Positions that wander over the texture like a stroke, so no dab is a cache-hot repeat.
Vec2 Wander(int i) {
    float t = float(i % 997) / 997.0f;
    return {0.1f + 0.8f * t, 0.1f + 0.8f * float((i * 37) % 991) / 991.0f};
}

// The colours a run cycles through: with `newColour` every dab takes the next, so no dab lands on
// texels already its colour (equal work for both sides); otherwise every dab rubs in the first.
const Color kColours[3] = {{0.9f, 0.2f, 0.1f, 1}, {0.1f, 0.6f, 0.9f, 1}, {0.3f, 0.8f, 0.2f, 1}};

double OursDabs(Area& a, int radiusTexels, int n, int offset, bool newColour = false) {
    a.sphere->radius = float(radiusTexels) * kAreaUnits / kSide;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) {
        if (newColour) a.sphere->color = kColours[(i + offset) % 3];
        Vec2 p = Wander(i + offset);
        benchmark::DoNotOptimize(a.sphere->HitPoint({p.x * kAreaUnits, p.y * kAreaUnits, 0}));
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

struct CairoSurface {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide);
    cairo_t* cr = cairo_create(s);
    CairoSurface() {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    }
    ~CairoSurface() {
        cairo_destroy(cr);
        cairo_surface_destroy(s);
    }
    // The same dab: full strength out to the hardness share of the radius, fading to nothing at
    // the rim, in the colour at the brush's opacity.
    void Dab(double x, double y, double r, const Color& c = kColours[0]) {
        cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, r);
        cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, kOpacity);
        cairo_pattern_add_color_stop_rgba(g, kHardness, c.r, c.g, c.b, kOpacity);
        cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
        cairo_set_source(cr, g);
        cairo_arc(cr, x, y, r, 0, 6.283185307179586);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
};

double CairoDabs(CairoSurface& c, int radiusTexels, int n, int offset, bool newColour = false) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) {
        Vec2 p = Wander(i + offset);
        c.Dab(p.x * kSide, (1 - p.y) * kSide, radiusTexels, kColours[newColour ? (i + offset) % 3 : 0]);
    }
    cairo_surface_flush(c.s);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_BrushDab(benchmark::State& state) {
    Area a;
    int r = int(state.range(0)), i = 0;
    for (auto _ : state) OursDabs(a, r, 1, i++);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BrushDab)->Arg(16)->Arg(32)->Arg(64);

void BM_CairoDab(benchmark::State& state) {
    CairoSurface c;
    int r = int(state.range(0)), i = 0;
    for (auto _ : state) CairoDabs(c, r, 1, i++);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CairoDab)->Arg(16)->Arg(32)->Arg(64);

// Both in one run, batch against batch: "ratio" is our dabs per second over cairo's (goal >= 2).
// Argument 2: 1 = a new colour every dab, so both sides repaint every texel they touch (equal
// work); 0 = rubbing in one colour, where our brush skips texels already in it and cairo blends
// them again (the ratio then grows the longer the run goes on, as the texture saturates).
void BM_BrushVsCairo(benchmark::State& state) {
    Area a;
    CairoSurface c;
    int r = int(state.range(0)), offset = 0;
    bool newColour = state.range(1) != 0;
    const int batch = 200;
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        ours += OursDabs(a, r, batch, offset, newColour);
        theirs += CairoDabs(c, r, batch, offset, newColour);
        offset += batch;
    }
    double dabs = double(state.iterations()) * batch;
    state.counters["ours_dabs_per_s"] = dabs / ours;
    state.counters["cairo_dabs_per_s"] = dabs / theirs;
    state.counters["ratio"] = theirs / ours;
    state.SetLabel(newColour ? "new colour every dab" : "rubbing its own colour");
}
BENCHMARK(BM_BrushVsCairo)->ArgsProduct({{16, 32, 64}, {1, 0}})->Unit(benchmark::kMillisecond)->MinTime(0.3);

// What the gameplay screen does each frame while painting.
void BM_CoverageRead(benchmark::State& state) {
    Area a;
    OursDabs(a, 32, 500, 0);
    for (auto _ : state) benchmark::DoNotOptimize(a.counter->GetRatio(a.ref));
}
BENCHMARK(BM_CoverageRead);

// What it would cost without the incremental counts.
void BM_CoverageRecount(benchmark::State& state) {
    Area a;
    OursDabs(a, 32, 500, 0);
    for (auto _ : state) {
        a.counter->Recount();
        benchmark::DoNotOptimize(a.counter->GetRatio(a.ref));
    }
}
BENCHMARK(BM_CoverageRecount)->Unit(benchmark::kMicrosecond);

// Both in one run: "ratio" is how many reads fit in one recount (goal >= 50).
void BM_CoverageReadVsRecount(benchmark::State& state) {
    Area a;
    OursDabs(a, 32, 500, 0);
    double read = 0, recount = 0;
    const int reads = 10000;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < reads; ++i) benchmark::DoNotOptimize(a.counter->GetRatio(a.ref));
        auto t1 = std::chrono::steady_clock::now();
        a.counter->Recount();
        benchmark::DoNotOptimize(a.counter->GetRatio(a.ref));
        auto t2 = std::chrono::steady_clock::now();
        read += std::chrono::duration<double>(t1 - t0).count() / reads;
        recount += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["read_ns"] = read / double(state.iterations()) * 1e9;
    state.counters["recount_us"] = recount / double(state.iterations()) * 1e6;
    state.counters["ratio"] = recount / read;
}
BENCHMARK(BM_CoverageReadVsRecount)->Unit(benchmark::kMillisecond);

// The done press outside the redraw: the area's texture filled with one colour, then what the
// software renderer reads of it before it draws the area again (the copy it draws from, the flat
// block summary over the next frames, the halved levels a squeezed area reads), and the coverage
// read. Each part's share in its own counter (ms a press).
void BM_DonePressFill1024(benchmark::State& state) {
    Area a;
    CpuBackend renderer;
    OursDabs(a, 32, 200, 0);
    a.fill->opacity = 1;
    renderer.UploadMips(*a.tex->texture()).FindFlatRows(1 << 20);
    double parts[4] = {0, 0, 0, 0};
    int i = 0;
    for (auto _ : state) {
        a.fill->color = kColours[i++ % 3];
        auto t0 = std::chrono::steady_clock::now();
        a.fill->Apply();
        a.tex->FlushChanges();
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(a.counter->GetRatio(a.ref));
        auto t2 = std::chrono::steady_clock::now();
        MipChain& mips = renderer.UploadMips(*a.tex->texture());
        auto t3 = std::chrono::steady_clock::now();
        mips.FindFlatRows(1 << 20);
        benchmark::DoNotOptimize(mips.Level(3).pixels.data());
        auto t4 = std::chrono::steady_clock::now();
        const std::chrono::steady_clock::time_point at[] = {t0, t1, t2, t3, t4};
        for (int k = 0; k < 4; ++k) parts[k] += std::chrono::duration<double, std::milli>(at[k + 1] - at[k]).count();
    }
    const char* names[] = {"fill_ms", "count_ms", "upload_ms", "flat_levels_ms"};
    for (int k = 0; k < 4; ++k) state.counters[names[k]] = parts[k] / double(state.iterations());
}
BENCHMARK(BM_DonePressFill1024)->Unit(benchmark::kMillisecond);

}  // namespace
