#pragma once
// Small WAV files built byte by byte, for tests that need clip files on disk (and broken ones).

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace chiselry::testing {

struct WavSpec {
    uint32_t frames = 100;
    uint32_t rate = 44100;
    uint16_t channels = 1;
    uint16_t bits = 16;
    uint16_t encoding = 1;  // PCM
};

// Appends through resize and memcpy: GCC 12 warns falsely about push_back and insert on byte vectors.
inline void Append(std::vector<uint8_t>& b, const void* bytes, size_t n) {
    const size_t at = b.size();
    b.resize(at + n);
    std::memcpy(b.data() + at, bytes, n);
}
inline void Append(std::vector<uint8_t>& b, const std::vector<uint8_t>& more) { Append(b, more.data(), more.size()); }
inline void PutU16(std::vector<uint8_t>& b, uint32_t v) {
    const uint8_t le[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    Append(b, le, 2);
}
inline void PutU32(std::vector<uint8_t>& b, uint32_t v) {
    PutU16(b, v & 0xFFFF);
    PutU16(b, v >> 16);
}
inline void PutTag(std::vector<uint8_t>& b, const char* tag) { Append(b, tag, 4); }

inline std::vector<uint8_t> FmtChunk(const WavSpec& s) {
    std::vector<uint8_t> b;
    PutTag(b, "fmt ");
    PutU32(b, 16);
    PutU16(b, s.encoding);
    PutU16(b, s.channels);
    PutU32(b, s.rate);
    PutU32(b, s.rate * s.channels * s.bits / 8);
    PutU16(b, static_cast<uint16_t>(s.channels * s.bits / 8));
    PutU16(b, s.bits);
    return b;
}

// Silent samples: the tests care about the header, and a device playing them makes no noise.
inline std::vector<uint8_t> DataChunk(const WavSpec& s) {
    std::vector<uint8_t> b;
    const uint32_t bytes = s.frames * s.channels * s.bits / 8;
    PutTag(b, "data");
    PutU32(b, bytes);
    b.resize(b.size() + bytes, s.bits == 8 ? 0x80 : 0);
    return b;
}

// RIFF/WAVE around the given chunks, with the RIFF size filled in.
inline std::vector<uint8_t> Riff(const std::vector<std::vector<uint8_t>>& chunks) {
    std::vector<uint8_t> b;
    PutTag(b, "RIFF");
    PutU32(b, 0);
    PutTag(b, "WAVE");
    for (const auto& c : chunks) Append(b, c);
    const uint32_t size = static_cast<uint32_t>(b.size() - 8);
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<uint8_t>(size >> (8 * i));
    return b;
}

inline std::vector<uint8_t> WavBytes(const WavSpec& s) { return Riff({FmtChunk(s), DataChunk(s)}); }

inline void WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace chiselry::testing
