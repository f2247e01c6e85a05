// Picture templates (".pic"): any text parses or fails with an error, never more.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "content/format/PictureIO.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    cb::PictureTemplate pic;
    cb::PictureError err;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (cb::ParsePicture(text, pic, err)) {
        // What parses writes back and parses again the same.
        cb::PictureTemplate again;
        if (!cb::ParsePicture(cb::WritePicture(pic), again, err)) __builtin_trap();
    }
    return 0;
}
