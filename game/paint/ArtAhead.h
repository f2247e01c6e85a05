#pragma once
// Art the coming moments of play will show for the first time (the burst and its word of praise
// when the outline is done and each area is painted), decoded ahead a piece a frame while the
// outline is traced, so that the frame that first shows it does not also decode it. A piece is
// a band of rows (Texture2D::DecodeRows), so that no frame decodes a whole picture: a 384x384
// image decoded at once took some 3.5 ms of a frame. Loaded art decodes the first time it is
// drawn otherwise (Texture2D::DecodeLater); this only brings that forward, the texels are the
// same.
//
//   ArtAhead::Add(sprite->texture);   // where the art is loaded
//   ArtAhead::DecodeOne();            // in a quiet frame; false once nothing is left
#include <cstddef>
#include <memory>

namespace cb {

class Texture2D;

class ArtAhead {
public:
    // Remembered without keeping it loaded; art already decoded is left out.
    static void Add(const std::shared_ptr<Texture2D>& texture);
    // About half a millisecond of decoding on this machine's core.
    static constexpr std::size_t kTexelsAPiece = 32 * 1024;
    // Decodes a piece of the oldest art still waiting, up to `texels` texels of its rows (art
    // gone or decoded meanwhile is passed over); false when nothing waits.
    static bool DecodeOne(std::size_t texels = kTexelsAPiece);
    static void Clear();
};

}  // namespace cb
