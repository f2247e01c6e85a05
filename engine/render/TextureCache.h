#pragma once
// A backend's premultiplied copies of the textures it draws, with their halved levels: a texture
// is read again only when its version moved, and then only inside the rectangle that changed when
// only that did. An opaque texture is its own copy. Copies not drawn for a while are dropped.
#include <unordered_map>

#include "engine/render/Rasterizer.h"
#include "engine/render/Texture.h"

namespace cb {

class TextureCache {
public:
    // The texture's copy as of its current version; `uploads` counts a texture read again.
    MipChain& UploadMips(const Texture2D& tex, int& uploads);
    const Texture2D& Upload(const Texture2D& tex, int& uploads) { return UploadMips(tex, uploads).Level(0); }
    void Forget(const Texture2D* tex) { cache_.erase(tex); }
    // When the texture's last re-read went from version `from` to `to`: true, with the texels it
    // covered.
    bool LastChange(const Texture2D* tex, uint64_t from, uint64_t to, TexelRect& changed) const {
        auto it = cache_.find(tex);
        if (it == cache_.end() || it->second.changedFrom != from || it->second.version != to || from == 0) return false;
        changed = it->second.changed;
        return true;
    }
    void NextFrame() { ++frameNo_; }
    // At the end of a frame: copies unused for kKeepFrames frames go.
    void Trim();

    static constexpr long long kKeepFrames = 120;

private:
    struct Cached {
        uint64_t version = 0;
        int width = -1, height = -1;
        MipChain mips;
        long long lastUsed = 0;
        // The last re-read: from which version, and the texels it covered.
        uint64_t changedFrom = 0;
        TexelRect changed;
    };
    std::unordered_map<const Texture2D*, Cached> cache_;
    long long frameNo_ = 0;
};

}  // namespace cb
