// The content JSON readers (gallery tiles, pens, words, particles, materials): the first byte
// picks the reader, the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "content/format/ContentJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    cb::ContentErrors errors;
    switch (data[0] % 5) {
        case 0: cb::ReadGalleryTiles(text, "Gallery/tiles.json", errors); break;
        case 1: cb::ReadPens(text, "Pens/pens.json", errors); break;
        case 2: cb::ReadWords(text); break;
        case 3: {
            cb::ParticleSettings p;
            if (cb::ReadParticle(text, "p.particle", p, errors) && (p.count < 1 || p.count > p.kMaxCount))
                __builtin_trap();
            break;
        }
        default: {
            cb::MaterialSettings m;
            cb::ReadMaterial(text, "m.mat", m, errors);
        }
    }
    return 0;
}
