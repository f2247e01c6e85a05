#pragma once
// content/manifest.json: which OpenMoji art becomes which main, gallery and special picture.
// A bad manifest (unknown or missing entry, duplicate id, missing art) stops the build.
#include <string>
#include <vector>

namespace cb::conv {

struct MainEntry {
    int id;
    std::string emoji, word;
    bool eraser;
};
struct GalleryEntry {
    int x, fireBase, n;
    std::string emoji, word;
};
struct SpecialEntry {
    int n;
    std::string emoji, word;
};

struct Manifest {
    std::vector<MainEntry> main;        // ids 0..74 in order
    std::vector<GalleryEntry> gallery;  // panel order
    std::vector<SpecialEntry> special;
};

// The OpenMoji colour SVG of an emoji code.
std::string SvgPath(const std::string& openmoji, const std::string& emoji);

// Reads and checks the manifest; false with `error` naming the file and the entry.
bool LoadManifest(const std::string& path, const std::string& openmoji, Manifest& out, std::string& error);

}  // namespace cb::conv
