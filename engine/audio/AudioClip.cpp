/*
 * Builds audio clips from sound files and registers the loader that finds them by resource path.
 * For .wav files the length comes from walking the chunk headers, without reading the samples.
 */
#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <cstring>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace cb {

namespace {
// Seconds of a PCM WAV file from its chunk headers; 0 when it is not one we can read.
float WavLength(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    char riff[12];
    if (!in.read(riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) return 0;
    uint32_t byteRate = 0;
    // The cap of 64 chunks bounds the walk when no data chunk turns up.
    for (int guard = 0; guard < 64; ++guard) {
        char hdr[8];
        if (!in.read(hdr, 8)) return 0;
        uint32_t size;
        std::memcpy(&size, hdr + 4, 4);
        if (std::memcmp(hdr, "fmt ", 4) == 0) {
            char fmt[16];
            if (size < 16 || !in.read(fmt, 16)) return 0;
            std::memcpy(&byteRate, fmt + 8, 4);
            // Skips what is left of the format chunk. Chunks are padded to even sizes, so an odd
            // size moves one byte further.
            in.seekg(std::streamoff(size - 16 + (size & 1)), std::ios::cur);
        } else if (std::memcmp(hdr, "data", 4) == 0) {
            // Seconds are data bytes over bytes per second: 176400 / 88200 gives 2. Without an
            // earlier format chunk the rate is 0, and so is the result.
            return byteRate ? float(size) / float(byteRate) : 0;
        } else {
            in.seekg(std::streamoff(size + (size & 1)), std::ios::cur);
        }
    }
    return 0;
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromFile(const std::string& name, const std::string& file) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->file = file;
    // Other formats, such as .ogg, keep the clip's default length.
    if (file.size() > 4 && file.compare(file.size() - 4, 4, ".wav") == 0) c->length = WavLength(file);
    return c;
}

void RegisterAudioLoaders() {
    Resources::RegisterLoader<AudioClip>([](const std::string& path) -> std::shared_ptr<AudioClip> {
        std::string f = Resources::FindFile(path, {".wav", ".ogg"});
        if (f.empty()) {
            Log::Error("No sound at resource path '" + path + "'");
            return nullptr;
        }
        return AudioClip::FromFile(path, f);
    });
}

}  // namespace cb
