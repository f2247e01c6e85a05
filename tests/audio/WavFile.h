#pragma once
// A 16-bit mono PCM WAV file, for tests that load sounds through the real readers.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace cb::test {

inline void WriteWav16(const std::filesystem::path& file, uint32_t rate, const std::vector<int16_t>& samples) {
    std::ofstream f(file, std::ios::binary);
    const auto bytes = uint32_t(samples.size() * 2);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(bytes);
    f.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(bytes));
}

}  // namespace cb::test
