// Loading one real picture template: the game reads one per level start.
#include "content/format/PictureIO.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

static void BM_LoadPictureTemplate(benchmark::State& state) {
    // The last main picture is among the largest templates.
    std::string path = cb::PictureFilePath(COLORBOOK_CONTENT_DIR, "Categories/0/74");
    cb::PictureTemplate pic;
    cb::PictureError err;
    if (!cb::ReadPictureFile(path, pic, err)) {
        state.SkipWithError(err.ToString().c_str());
        return;
    }
    size_t triangles = 0;
    for (auto _ : state) {
        bool ok = cb::ReadPictureFile(path, pic, err);
        benchmark::DoNotOptimize(ok);
        triangles = 0;
        for (const auto& a : pic.areas) triangles += a.mesh.TriangleCount();
    }
    state.counters["areas"] = static_cast<double>(pic.areas.size());
    state.counters["segments"] = static_cast<double>(pic.segments.size());
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_LoadPictureTemplate)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
