#include "app/png.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "platform/log.h"

namespace chiselry {
namespace {

// The fastest deflate level: a photo a level must not stall the game, and each row is stored as its
// difference from the row above ("up"), which a rendered picture's smooth areas turn into long runs
// (faster and smaller here than "sub", or than deflate's run-length and filtered strategies).
constexpr int kDeflateLevel = 1;
constexpr uint8_t kFilterUp = 2;
constexpr size_t kChunkBytes = size_t{1} << 16;  // of deflated data in each IDAT chunk

void PutBigEndian(uint8_t* to, uint32_t value) {
    to[0] = static_cast<uint8_t>(value >> 24);
    to[1] = static_cast<uint8_t>(value >> 16);
    to[2] = static_cast<uint8_t>(value >> 8);
    to[3] = static_cast<uint8_t>(value);
}

// Writes chunks to a file and remembers whether every write went through.
class ChunkWriter {
public:
    explicit ChunkWriter(std::FILE* file) : file_(file) {}

    void Raw(const void* data, size_t size) { ok_ = ok_ && std::fwrite(data, 1, size, file_) == size; }

    void Chunk(const char (&type)[5], const uint8_t* data, size_t size) {
        uint8_t head[8];
        PutBigEndian(head, static_cast<uint32_t>(size));
        for (int i = 0; i < 4; ++i) head[4 + i] = static_cast<uint8_t>(type[i]);
        uLong crc = crc32(0, head + 4, 4);
        if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));
        uint8_t tail[4];
        PutBigEndian(tail, static_cast<uint32_t>(crc));
        Raw(head, sizeof head);
        if (size > 0) Raw(data, size);
        Raw(tail, sizeof tail);
    }

    [[nodiscard]] bool ok() const { return ok_; }

private:
    std::FILE* file_;
    bool ok_ = true;
};

// Photos and screenshots are opaque: without the alpha channel a quarter less goes through deflate.
bool Opaque(const Texture& texture) {
    for (size_t i = 3; i < texture.pixels.size(); i += 4)
        if (texture.pixels[i] != 255) return false;
    return true;
}

// One row after its filter byte, as its difference from the row above (none for the first row), with
// three channels a pixel or four.
void FilterRow(const uint8_t* pixels, const uint8_t* above, size_t stride, int channels, uint8_t* row) {
    row[0] = kFilterUp;
    if (channels == 4) {
        if (above) {
            for (size_t i = 0; i < stride; ++i) row[i + 1] = static_cast<uint8_t>(pixels[i] - above[i]);
        } else {
            std::copy(pixels, pixels + stride, row + 1);
        }
        return;
    }
    uint8_t* to = row + 1;
    for (size_t i = 0; i < stride; i += 4, to += 3)
        for (size_t k = 0; k < 3; ++k) to[k] = static_cast<uint8_t>(pixels[i + k] - (above ? above[i + k] : 0));
}

// The image data: each row (top first) after its filter byte, deflated and cut into IDAT chunks.
bool WriteImageData(ChunkWriter& out, const Texture& texture, int channels) {
    const size_t stride = static_cast<size_t>(texture.width) * 4;
    z_stream stream{};
    if (deflateInit(&stream, kDeflateLevel) != Z_OK) return false;
    std::vector<uint8_t> row(static_cast<size_t>(texture.width) * static_cast<size_t>(channels) + 1), deflated(kChunkBytes);
    stream.next_out = deflated.data();
    stream.avail_out = static_cast<uInt>(deflated.size());
    bool ok = true;
    for (int y = 0; y <= texture.height && ok; ++y) {
        const bool last = y == texture.height;
        if (!last) {
            // Textures keep rows bottom to top, PNG top to bottom.
            const uint8_t* pixels = texture.pixels.data() + stride * static_cast<size_t>(texture.height - 1 - y);
            FilterRow(pixels, y == 0 ? nullptr : pixels + stride, stride, channels, row.data());
            stream.next_in = row.data();
            stream.avail_in = static_cast<uInt>(row.size());
        }
        for (;;) {
            const int result = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            const bool full = stream.avail_out == 0, done = last && result == Z_STREAM_END;
            if (full || done) {
                out.Chunk("IDAT", deflated.data(), deflated.size() - stream.avail_out);
                stream.next_out = deflated.data();
                stream.avail_out = static_cast<uInt>(deflated.size());
            }
            if (done || (!last && !full && stream.avail_in == 0)) break;
            // Deflate stops short only for want of room; anything else is a failure.
            if (!full || result == Z_STREAM_ERROR) {
                ok = false;
                break;
            }
        }
    }
    deflateEnd(&stream);
    return ok;
}

bool WritePng(std::FILE* file, const Texture& texture) {
    static constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ChunkWriter out(file);
    out.Raw(kSignature.data(), kSignature.size());
    uint8_t header[13] = {};
    PutBigEndian(header, static_cast<uint32_t>(texture.width));
    PutBigEndian(header + 4, static_cast<uint32_t>(texture.height));
    const int channels = Opaque(texture) ? 3 : 4;
    header[8] = 8;                      // bits a channel
    header[9] = channels == 3 ? 2 : 6;  // RGB or RGBA; compression, filter method and interlace stay 0
    out.Chunk("IHDR", header, sizeof header);
    const bool encoded = WriteImageData(out, texture, channels);
    out.Chunk("IEND", nullptr, 0);
    return encoded && out.ok();
}

}  // namespace

bool SavePng(const std::filesystem::path& path, const Texture& texture) {
    const size_t stride = static_cast<size_t>(texture.width) * 4;
    if (texture.width <= 0 || texture.height <= 0 || texture.pixels.size() != stride * static_cast<size_t>(texture.height)) {
        Log::Error("Cannot save " + path.string() + ": the texture has no pixels of its size");
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        Log::Error("Cannot write " + path.string());
        return false;
    }
    const bool written = WritePng(file, texture);
    // A full disk often shows only when the buffered rest goes out at the close.
    if (std::fclose(file) != 0 || !written) {
        Log::Error("Cannot write " + path.string());
        // No half a picture is left behind under the photo's name (a device such as /dev/full stays).
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
        return false;
    }
    return true;
}

}  // namespace chiselry
