#pragma once
// Assets by resource path ("Categories/0/12", "Particles/CompletionParticle"), found under the
// content folder. Each asset type registers a loader; loaded assets are shared and cached until
// nothing references them and the unused assets are unloaded.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Routine.h"

namespace cb {

class Resources {
public:
    static void SetRoot(const std::string& contentDir);
    static const std::string& Root();
    // The file for a resource path with one of the extensions ("" when none exists).
    static std::string FindFile(const std::string& path, const std::vector<std::string>& extensions);
    // Every file directly or deeper under a resource folder, sorted by name.
    static std::vector<std::string> ListFiles(const std::string& folder, const std::string& extension);

    template <class T>
    using Loader = std::function<std::shared_ptr<T>(const std::string& path)>;

    template <class T>
    static void RegisterLoader(Loader<T> loader) {
        loaders()[std::type_index(typeid(T))] = [loader](const std::string& p) -> std::shared_ptr<void> {
            return loader(p);
        };
    }
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        return std::static_pointer_cast<T>(LoadRaw(std::type_index(typeid(T)), path));
    }
    // The asset at `path` when it is loaded now, else nullptr; no file is looked at (a scene's
    // build asks for the same icons many times, and each look at the disk is a system call).
    template <class T>
    static std::shared_ptr<T> Loaded(const std::string& path) {
        return std::static_pointer_cast<T>(LoadedRaw(std::type_index(typeid(T)), path));
    }

    template <class T>
    struct Request {
        AsyncOp op = std::make_shared<AsyncOperation>();
        std::shared_ptr<T> asset;
    };
    // Loads are quick enough to finish at once; the request is still awaited like any other.
    template <class T>
    static std::shared_ptr<Request<T>> LoadAsync(const std::string& path) {
        auto r = std::make_shared<Request<T>>();
        r->asset = Load<T>(path);
        r->op->Finish();
        return r;
    }

    static void UnloadUnusedAssets();
    static void ClearCache();
    // While one is held, unloading waits for its end. A scene switch holds it: the old scene's
    // objects going ask for the unload, and what the new scene takes again of their assets stays
    // loaded instead of being read and drawn for the first time again.
    class UnloadHold {
    public:
        UnloadHold();
        ~UnloadHold();
        UnloadHold(const UnloadHold&) = delete;
        UnloadHold& operator=(const UnloadHold&) = delete;
    };

private:
    using RawLoader = std::function<std::shared_ptr<void>(const std::string&)>;
    static std::map<std::type_index, RawLoader>& loaders();
    static std::shared_ptr<void> LoadRaw(std::type_index type, const std::string& path);
    static std::shared_ptr<void> LoadedRaw(std::type_index type, const std::string& path);
};

}  // namespace cb
