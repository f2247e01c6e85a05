/*
 * Keeps a first-in, first-out queue of weak references; DecodeOne drops expired or finished
 * entries at the front until it finds one to work on.
 */
#include "game/paint/ArtAhead.h"

#include <deque>

#include "engine/render/Texture.h"

namespace cb {
namespace {
std::deque<std::weak_ptr<Texture2D>>& Waiting() {
    static std::deque<std::weak_ptr<Texture2D>> w;
    return w;
}
}  // namespace

void ArtAhead::Add(const std::shared_ptr<Texture2D>& texture) {
    if (texture && texture->decodePending()) Waiting().push_back(texture);
}

bool ArtAhead::DecodeOne(std::size_t texels) {
    auto& w = Waiting();
    while (!w.empty()) {
        std::shared_ptr<Texture2D> t = w.front().lock();
        if (!t || !t->decodePending()) {
            w.pop_front();
            continue;
        }
        // A partly decoded texture stays in front, so the next call continues it.
        if (t->DecodeRows(texels)) w.pop_front();
        return true;
    }
    return false;
}

void ArtAhead::Clear() { Waiting().clear(); }

}  // namespace cb
