// Loading one real picture template, as the game does at every level start: the last main picture
// and the largest shipped template (by its file's size), each named in its benchmark's label.
// Each read goes into a fresh template and every read is checked, so a failed read stops the
// benchmark instead of being reported as an empty picture.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "content/format/PictureIO.h"

namespace fs = std::filesystem;

namespace {

// "Categories/2/5" for the largest template under the content's Categories; empty when none.
std::string LargestTemplate(const fs::path& content) {
    std::string best;
    std::uintmax_t bestSize = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(content / "Categories", ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".pic") continue;
        std::uintmax_t size = it->file_size(ec);
        if (ec || size <= bestSize) continue;
        bestSize = size;
        best = fs::relative(it->path(), content, ec).replace_extension().generic_string();
    }
    return best;
}

// Reads the template at `resource` into a fresh template per read, as a level start does.
void LoadTemplate(benchmark::State& state, const std::string& resource) {
    if (resource.empty()) {
        state.SkipWithError("no picture template in the content");
        return;
    }
    const std::string path = cb::PictureFilePath(COLORBOOK_CONTENT_DIR, resource);
    cb::PictureError err;
    size_t areas = 0, segments = 0, triangles = 0;
    for (auto _ : state) {
        cb::PictureTemplate pic;
        if (!cb::ReadPictureFile(path, pic, err)) {
            state.SkipWithError(err.ToString().c_str());
            return;
        }
        benchmark::DoNotOptimize(pic);
        areas = pic.areas.size();
        segments = pic.segments.size();
        triangles = 0;
        for (const auto& a : pic.areas) triangles += a.mesh.TriangleCount();
    }
    std::error_code ec;
    state.SetLabel(resource + " (" + std::to_string(fs::file_size(path, ec) / 1024) + " KiB)");
    state.counters["areas"] = double(areas);
    state.counters["segments"] = double(segments);
    state.counters["triangles"] = double(triangles);
}

// The last main picture, the one this benchmark has always read (figures compare across builds).
void BM_LoadPictureTemplate(benchmark::State& state) { LoadTemplate(state, "Categories/0/74"); }
BENCHMARK(BM_LoadPictureTemplate)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The largest shipped template.
void BM_LoadPictureTemplate_Largest(benchmark::State& state) {
    LoadTemplate(state, LargestTemplate(COLORBOOK_CONTENT_DIR));
}
BENCHMARK(BM_LoadPictureTemplate_Largest)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
