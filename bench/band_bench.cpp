// The outline band of a shipped picture (every segment of the first main picture, whole, as the
// painting camera shows it) drawn by our rasteriser against cairo stroking the same paths (same
// width, round caps and joins) onto a surface of the same size, in the same run: "ratio" is
// cairo's time over ours (goal >= 2).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <vector>

#include "content/format/PictureIO.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/LineMesh.h"
#include "engine/render/Rasterizer.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineLine.h"

using namespace cb;

namespace {

// Paths in pixels, ready for either drawer. halfWidths has one entry per path at the same index;
// points is the total over the paths.
struct Outline {
    std::vector<std::vector<Vec2>> paths;
    std::vector<float> halfWidths;
    size_t points = 0;
};

// Builds the curves with the engine's own Spline and LineMesh, then copies the points out, since
// the world holding those objects ends with this function. An unreadable picture gives an empty
// outline, which the benchmark turns into a skip.
Outline FirstPictureOutline(int W, int H) {
    Outline o;
    PictureTemplate pic;
    PictureError err;
    if (!ReadPictureFile(PictureFilePath(COLORBOOK_CONTENT_DIR, "Categories/0/0"), pic, err)) return o;
    World world;
    // orthographicSize is half the visible height in world units: with 5 and a height of 960, one
    // unit is 96 pixels.
    float ppu = float(H) / (2 * pic.painter.orthographicSize);
    for (const PicSegment& s : pic.segments) {
        std::vector<Vec3> cps;
        for (const PicVec2& p : s.points) cps.push_back({p.x, p.y, 0});
        GameObject* g = world.CreateObject("segment");
        auto* spline = g->AddComponent<Spline>(cps, s.closed);
        auto* line = g->AddComponent<LineMesh>();
        SetLineFromSpline(*line, *spline);
        // The camera's position lands in the middle of the frame, and y is flipped because pixel
        // rows count downwards.
        std::vector<Vec2> path;
        for (const Vec3& p : line->ClippedPoints())
            path.push_back({float(W) * 0.5f + (p.x - pic.painter.camPos.x) * ppu,
                            float(H) * 0.5f - (p.y - pic.painter.camPos.y) * ppu});
        o.points += path.size();
        o.paths.push_back(std::move(path));
        o.halfWidths.push_back(s.width * 0.5f * ppu);
    }
    return o;
}

void BM_OutlineBandVsCairoStroke(benchmark::State& state) {
    int W = int(state.range(0)), H = int(state.range(1));
    Outline o = FirstPictureOutline(W, H);
    if (o.paths.empty()) {
        state.SkipWithError("no outline in the first picture");
        return;
    }
    // Opaque white, like the cairo surface painted below.
    std::vector<uint32_t> frame(size_t(W) * H, 0xFFFFFFFFu);
    Rasterizer r;
    r.Begin(frame.data(), W, H);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    double ours = 0, theirs = 0;
    // Both drawers are timed by hand within one iteration, so a change in the machine's speed
    // tends to touch both. Neither target is cleared in between: each iteration draws the same
    // black lines over the last ones.
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (size_t i = 0; i < o.paths.size(); ++i)
            r.Polyline(o.paths[i].data(), int(o.paths[i].size()), o.halfWidths[i], true, 0xFF000000u);
        // Keeps the compiler from dropping drawing whose pixels nobody reads.
        benchmark::DoNotOptimize(frame.data());
        auto t1 = std::chrono::steady_clock::now();
        for (size_t i = 0; i < o.paths.size(); ++i) {
            const auto& p = o.paths[i];
            cairo_new_path(cr);
            cairo_move_to(cr, p[0].x, p[0].y);
            for (size_t k = 1; k < p.size(); ++k) cairo_line_to(cr, p[k].x, p[k].y);
            // Cairo takes the full width where Polyline takes half of it.
            cairo_set_line_width(cr, 2.0 * o.halfWidths[i]);
            cairo_stroke(cr);
        }
        // Flushed before the clock is read, so drawing cairo still holds back counts in its time.
        cairo_surface_flush(surface);
        auto t2 = std::chrono::steady_clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(t2 - t1).count();
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    double n = double(state.iterations());
    state.counters["ours_ms"] = ours / n * 1e3;
    state.counters["cairo_ms"] = theirs / n * 1e3;
    // Above 1 when ours is faster: 6 ms for cairo against 2 ms gives 3.
    state.counters["ratio"] = theirs / ours;
    state.counters["points"] = double(o.points);
}
// The arguments are the frame's width and height. The benchmark's own time column covers both
// drawers together; the counters tell them apart.
BENCHMARK(BM_OutlineBandVsCairoStroke)->Args({540, 960})->Args({1536, 2048})->Unit(benchmark::kMillisecond);

}  // namespace
