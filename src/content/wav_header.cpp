/*
 * Walks the chunks of a RIFF file from byte 12, jumping from one chunk header to the next until
 * both the format and the data length are known. The fields of the fmt chunk are checked as soon
 * as they are read, and the first problem ends the walk with a message and no format. The frame
 * count is worked out after the loop, because the two chunks are accepted in either order.
 */
#include "content/wav_header.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace chiselry {
namespace {

constexpr uint16_t kPcm = 1;
constexpr uint16_t kFloat = 3;
constexpr uint16_t kExtensible = 0xFFFE;

uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// The top byte is widened before its shift: as a plain int, a value of 128 or more would not fit
// after moving up 24 bits. The bytes 44 AC 00 00 (hex) give 44100.
uint32_t U32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

WavHeader Refuse(const std::filesystem::path& file, const std::string& what) {
    return {std::nullopt, file.string() + ": " + what};
}

// Chunk ids come from the file; keep the message readable whatever bytes they hold.
std::string Printable(const unsigned char* id) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += id[i] >= 32 && id[i] < 127 ? static_cast<char>(id[i]) : '?';
    return s;
}

// Anything but PCM is taken for float here, so the caller must turn other encodings away first.
bool SupportedBits(uint16_t encoding, int bits) {
    if (encoding == kPcm) return bits == 8 || bits == 16 || bits == 24 || bits == 32;
    return bits == 32 || bits == 64;
}

}  // namespace

WavHeader ReadWavHeader(const std::filesystem::path& file) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) return Refuse(file, "cannot be read (" + ec.message() + ")");
    std::ifstream in(file, std::ios::binary);
    if (!in) return Refuse(file, "cannot be opened");
    auto read = [&](uintmax_t at, unsigned char* to, size_t n) {
        in.seekg(static_cast<std::streamoff>(at));
        return static_cast<bool>(in.read(reinterpret_cast<char*>(to), static_cast<std::streamsize>(n)));
    };

    unsigned char riff[12];
    if (size < 12 || !read(0, riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return Refuse(file, "is not a WAV file (no RIFF/WAVE header)");

    std::optional<WavFormat> format;
    int blockAlign = 0;
    std::optional<uint32_t> dataBytes;
    uintmax_t pos = 12;
    // Room for a whole chunk header is required on each pass, which also keeps `size - body` below
    // from wrapping round zero.
    while (pos + 8 <= size && !(format && dataBytes)) {
        unsigned char head[8];
        if (!read(pos, head, 8)) return Refuse(file, "cannot be read");
        const uint32_t length = U32(head + 4);
        const uintmax_t body = pos + 8;
        if (length > size - body) return Refuse(file, "chunk '" + Printable(head) + "' runs past the end of the file");
        if (std::memcmp(head, "fmt ", 4) == 0) {
            if (length < 16)
                return Refuse(file, "fmt chunk is too short (" + std::to_string(length) + " bytes; expected at least 16)");
            unsigned char f[40] = {};
            if (!read(body, f, std::min<size_t>(length, sizeof f))) return Refuse(file, "cannot be read");
            uint16_t encoding = U16(f);
            if (encoding == kExtensible) {
                if (length < 40) return Refuse(file, "extensible fmt chunk is too short (" + std::to_string(length) + " bytes; expected 40)");
                encoding = U16(f + 24);  // the first two bytes of the sub-format GUID name the encoding
            }
            WavFormat w;
            w.channels = U16(f + 2);
            // Capped before the cast, since a rate of 2^31 or more would not fit an int; the cap
            // is still far above 384000, so such a file is refused below.
            w.sampleRate = static_cast<int>(std::min<uint32_t>(U32(f + 4), 1u << 30));
            blockAlign = U16(f + 12);
            w.bitsPerSample = U16(f + 14);
            if (encoding != kPcm && encoding != kFloat)
                return Refuse(file, "uses encoding " + std::to_string(encoding) + "; expected PCM (1) or float (3)");
            if (!SupportedBits(encoding, w.bitsPerSample))
                return Refuse(file, "has " + std::to_string(w.bitsPerSample) + " bits per sample; expected " +
                                        (encoding == kPcm ? "8, 16, 24 or 32" : "32 or 64"));
            if (w.channels < 1 || w.channels > 8)
                return Refuse(file, "has " + std::to_string(w.channels) + " channels; expected 1 to 8");
            if (w.sampleRate < 1 || w.sampleRate > 384000)
                return Refuse(file, "has a sample rate of " + std::to_string(w.sampleRate) + " Hz; expected 1 to 384000");
            // With channels and bits already checked, a match means at least 1 byte, so the
            // division after the loop never meets zero. 16-bit stereo needs 2 * 16 / 8 = 4.
            if (blockAlign != w.channels * w.bitsPerSample / 8)
                return Refuse(file, "has a block align of " + std::to_string(blockAlign) + " bytes; expected " +
                                        std::to_string(w.channels * w.bitsPerSample / 8));
            format = w;
        } else if (std::memcmp(head, "data", 4) == 0) {
            dataBytes = length;
        }
        // A 5-byte chunk takes up 6.
        pos = body + length + (length & 1);  // chunks are padded to an even size
    }
    if (!format) return Refuse(file, "has no fmt chunk");
    if (!dataBytes) return Refuse(file, "has no data chunk");
    // Rounds down: 10 bytes of 4-byte frames count as 2, and data shorter than one frame counts as
    // none and is refused.
    format->frames = *dataBytes / static_cast<uint32_t>(blockAlign);
    if (format->frames == 0) return Refuse(file, "has no samples");
    return {format, {}};
}

}  // namespace chiselry
