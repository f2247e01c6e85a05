#pragma once
// Object templates come from several kinds of files (pictures, particle bursts, ...), but the
// resources know one loader per asset type. This hands each "Prefab" path to the loader of the
// folder it starts with.
#include <memory>
#include <string>

#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"

namespace cb {

class PrefabLoaders {
public:
    // `prefix` is the start of the resource path ("Categories/", "Particles/"). A later call for
    // the same prefix replaces the earlier loader.
    static void Add(const std::string& prefix, Resources::Loader<Prefab> loader);
    static void Clear();
};

}  // namespace cb
