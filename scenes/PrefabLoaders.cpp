#include "scenes/PrefabLoaders.h"

#include <vector>

#include "engine/core/Log.h"

namespace cb {
namespace {
struct Entry {
    std::string prefix;
    Resources::Loader<Prefab> loader;
};
std::vector<Entry>& entries() {
    static std::vector<Entry> e;
    return e;
}
std::shared_ptr<Prefab> Dispatch(const std::string& path) {
    // The longest matching prefix wins, so a folder can be given its own loader.
    const Entry* best = nullptr;
    for (const Entry& e : entries())
        if (path.compare(0, e.prefix.size(), e.prefix) == 0 && (!best || e.prefix.size() > best->prefix.size()))
            best = &e;
    if (!best) {
        Log::Error("No object template loader for '" + path + "'");
        return nullptr;
    }
    return best->loader(path);
}
}  // namespace

void PrefabLoaders::Add(const std::string& prefix, Resources::Loader<Prefab> loader) {
    for (Entry& e : entries())
        if (e.prefix == prefix) {
            e.loader = std::move(loader);
            Resources::RegisterLoader<Prefab>(Dispatch);
            return;
        }
    entries().push_back({prefix, std::move(loader)});
    // Installed on every call, so the dispatcher wins over any loader set in between.
    Resources::RegisterLoader<Prefab>(Dispatch);
}

void PrefabLoaders::Clear() { entries().clear(); }

}  // namespace cb
