#pragma once
// Reads the header of a WAV file: enough to know how long a clip is, and to refuse a file the audio device
// would choke on before the game relies on it. Only the chunk headers are read, not the samples.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace chiselry {

struct WavFormat {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    uint32_t frames = 0;  // whole frames in the data chunk
    [[nodiscard]] double seconds() const { return static_cast<double>(frames) / sampleRate; }
};

struct WavHeader {
    std::optional<WavFormat> format;  // absent when the file is refused
    std::string error;                // then: the file and what was wrong with it
};

// Accepts uncompressed PCM (8, 16, 24 or 32 bits) and 32/64-bit float, plain or in the extensible header.
[[nodiscard]] WavHeader ReadWavHeader(const std::filesystem::path& file);

}  // namespace chiselry
