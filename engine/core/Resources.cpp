/*
 * Finds files under one content root and keeps what the loaders make of them in a cache keyed by
 * asset type and path. A load looks in the cache first, then runs the loader registered for the
 * type and stores the result. Unloading drops entries that only the cache still references, and is
 * put off while a hold is alive. Root, cache and hold count are process-wide and have no lock, so
 * use them from one thread at a time.
 */
#include "engine/core/Resources.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace cb {
namespace {
std::string g_root = "content";
int g_unloadHolds = 0;
bool g_unloadWaiting = false;
// The type is part of the key, so one path can be loaded as two asset types without one being cast
// to the other.
std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>>& cache() {
    static std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> c;
    return c;
}

// Resource paths are ours, but keep them inside the content folder whatever they hold.
bool SafeRelative(const std::string& p) {
    if (p.empty() || p[0] == '/') return false;
    // Parts are compared whole: "a/../b" is refused, while "a..b" is an ordinary name.
    for (auto& part : fs::path(p))
        if (part == "..") return false;
    return true;
}
}  // namespace

void Resources::SetRoot(const std::string& dir) {
    g_root = dir;
    // Keys do not hold the root, so entries from the old folder would otherwise answer for the new
    // one.
    ClearCache();
}
const std::string& Resources::Root() { return g_root; }

std::string Resources::FindFile(const std::string& path, const std::vector<std::string>& extensions) {
    if (!SafeRelative(path)) return "";
    for (auto& ext : extensions) {
        // The extension is appended as given, so it must bring its dot; the first one in the list
        // that exists wins.
        fs::path f = fs::path(g_root) / (path + ext);
        std::error_code ec;
        if (fs::is_regular_file(f, ec)) return f.string();
    }
    return "";
}

std::vector<std::string> Resources::ListFiles(const std::string& folder, const std::string& extension) {
    std::vector<std::string> out;
    if (!SafeRelative(folder)) return out;
    fs::path dir = fs::path(g_root) / folder;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_regular_file() && (extension.empty() || it->path().extension() == extension))
            out.push_back(it->path().string());
    }
    // Directory iteration has no specified order; sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

std::map<std::type_index, Resources::RawLoader>& Resources::loaders() {
    static std::map<std::type_index, RawLoader> l;
    return l;
}

std::shared_ptr<void> Resources::LoadRaw(std::type_index type, const std::string& path) {
    if (auto loaded = LoadedRaw(type, path)) return loaded;
    auto lit = loaders().find(type);
    if (lit == loaders().end()) {
        Log::Error("No loader for the resource type of '" + path + "'");
        return nullptr;
    }
    std::shared_ptr<void> asset;
    try {
        asset = lit->second(path);
    } catch (const std::exception& e) {
        Log::Error("Failed to load resource '" + path + "': " + e.what());
    }
    // A failed load is not stored, so the next request runs the loader again.
    if (asset) cache()[std::make_pair(type, path)] = asset;
    return asset;
}

std::shared_ptr<void> Resources::LoadedRaw(std::type_index type, const std::string& path) {
    auto it = cache().find(std::make_pair(type, path));
    return it == cache().end() ? nullptr : it->second;
}

void Resources::UnloadUnusedAssets() {
    if (g_unloadHolds > 0) {
        g_unloadWaiting = true;
        return;
    }
    auto& c = cache();
    for (auto it = c.begin(); it != c.end();) {
        // A count of one is the cache's own reference. An asset held only by a later entry
        // survives this pass, because that entry still exists when the count is read.
        if (it->second.use_count() == 1) it = c.erase(it);
        else ++it;
    }
}

void Resources::ClearCache() { cache().clear(); }

Resources::UnloadHold::UnloadHold() { ++g_unloadHolds; }

Resources::UnloadHold::~UnloadHold() {
    // The last hold to go runs the unload, and only if one was asked for meanwhile.
    if (--g_unloadHolds > 0 || !g_unloadWaiting) return;
    g_unloadWaiting = false;
    UnloadUnusedAssets();
}

}  // namespace cb
