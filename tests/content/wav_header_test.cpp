/*
 * Writes small WAV files, well-formed and broken, to a temporary folder and checks what
 * ReadWavHeader makes of them. Files are put together from chunks as byte vectors, some then
 * patched at fixed offsets, so the tests depend on the layout the helpers produce: 12 bytes of
 * RIFF header, then chunks with 8 bytes of tag and length before the body. Accepted files must
 * yield their format and frame count, refused ones no format and an error that starts with the
 * file's path.
 */
#include "content/wav_header.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/wav_files.h"
#include "platform/store/temp_dir.h"

namespace chiselry {
namespace {

using Bytes = std::vector<uint8_t>;
using namespace chiselry::testing;

Bytes Chunk(const char* tag, const Bytes& body) {
    Bytes b;
    PutTag(b, tag);
    PutU32(b, static_cast<uint32_t>(body.size()));
    Append(b, body);
    // The length field leaves the pad out: a 5-byte body is stored with length 5 but takes 8 + 6 =
    // 14 bytes.
    if (body.size() % 2) b.resize(b.size() + 1);  // pad byte
    return b;
}

Bytes ExtensibleFmt(uint16_t subEncoding) {
    Bytes f = FmtChunk({.bits = 16});
    // Patching the low byte of the length is enough, as 16 and 40 both fit in it and the upper
    // bytes are zero.
    f[4] = 40;                    // chunk length
    f[8] = 0xFE, f[9] = 0xFF;     // WAVE_FORMAT_EXTENSIBLE
    PutU16(f, 22);                // extension size
    PutU16(f, 16);                // valid bits
    PutU32(f, 4);                 // channel mask
    PutU16(f, subEncoding);       // the sub-format GUID begins with the encoding
    // The plain chunk's 24 bytes plus 10 appended make 34; the last 14 of the 48 are the rest of
    // the GUID, left zero.
    f.resize(8 + 40, 0);
    return f;
}

class WavHeaderTest : public ::testing::Test {
protected:
    std::filesystem::path Write(const Bytes& bytes) {
        // One name for all clips: a second Write replaces the first, so read a header before
        // writing the next file.
        const auto file = dir / "clip.wav";
        WriteBytes(file, bytes);
        return file;
    }
    TempDir dir;
};

struct GoodFile {
    const char* name;
    Bytes bytes;
    WavFormat expected;
};

TEST_F(WavHeaderTest, ReadsFormatAndFramesOfEveryAcceptedLayout) {
    const WavSpec stereo24{.frames = 480, .rate = 48000, .channels = 2, .bits = 24};
    const WavSpec float32{.frames = 441, .bits = 32, .encoding = 3};
    const WavSpec mono{.frames = 22050};
    Bytes extensible = Riff({ExtensibleFmt(1), DataChunk({.frames = 300})});
    Bytes oddChunkFirst = Riff({Chunk("LIST", Bytes(5, 'x')), FmtChunk(mono), DataChunk(mono)});
    Bytes dataFirst = Riff({DataChunk(mono), FmtChunk(mono)});
    Bytes partialFrame = WavBytes({.frames = 10, .channels = 2});
    // The data is 10 frames of 4 bytes; 42 bytes still hold 10 whole frames. Byte 40 is the low
    // byte of the data size, after 12 bytes of RIFF header, 24 of fmt and the 4-byte tag.
    PutU16(partialFrame, 0);  // half a frame more, counted in the data size
    partialFrame[40] += 2;
    const std::vector<GoodFile> files = {
        {"mono 16-bit", WavBytes(mono), {44100, 1, 16, 22050}},
        {"stereo 24-bit", WavBytes(stereo24), {48000, 2, 24, 480}},
        {"float", WavBytes(float32), {44100, 1, 32, 441}},
        {"extensible PCM", extensible, {44100, 1, 16, 300}},
        {"odd-sized chunk before fmt", oddChunkFirst, {44100, 1, 16, 22050}},
        {"data before fmt", dataFirst, {44100, 1, 16, 22050}},
        {"trailing half frame", partialFrame, {44100, 2, 16, 10}},
    };
    for (const GoodFile& f : files) {
        SCOPED_TRACE(f.name);
        const WavHeader h = ReadWavHeader(Write(f.bytes));
        ASSERT_TRUE(h.format) << h.error;
        EXPECT_EQ(h.format->sampleRate, f.expected.sampleRate);
        EXPECT_EQ(h.format->channels, f.expected.channels);
        EXPECT_EQ(h.format->bitsPerSample, f.expected.bitsPerSample);
        EXPECT_EQ(h.format->frames, f.expected.frames);
    }
    EXPECT_DOUBLE_EQ(ReadWavHeader(Write(WavBytes(mono))).format->seconds(), 0.5);
}

struct BadFile {
    const char* name;
    std::function<Bytes()> bytes;
    const char* what;  // the part of the message that says what was wrong
};

TEST_F(WavHeaderTest, RefusesMalformedFilesNamingFileAndFault) {
    auto fmtWith = [](size_t offset, uint16_t value) {
        Bytes b = WavBytes({});
        // The fmt body starts at 20, and offsets count from there. The rate at offset 4 is 32 bits
        // wide, but 44100 fits in the lower 16, so clearing those two bytes gives 0.
        b[12 + 8 + offset] = static_cast<uint8_t>(value);
        b[12 + 8 + offset + 1] = static_cast<uint8_t>(value >> 8);
        return b;
    };
    // Some cases break more than one rule: 0 channels no longer agrees with the block align of 2,
    // yet the channels must be the fault reported, so the order of the reader's checks matters.
    const std::vector<BadFile> files = {
        {"empty", [] { return Bytes{}; }, "is not a WAV file (no RIFF/WAVE header)"},
        {"another format", [] { Bytes b = WavBytes({}); b[8] = 'A'; return b; }, "is not a WAV file (no RIFF/WAVE header)"},
        {"truncated samples", [] { Bytes b = WavBytes({.frames = 100}); b.resize(b.size() - 10); return b; },
         "chunk 'data' runs past the end of the file"},
        {"garbage chunk", [] { return Riff({{0x01, 'x', 'y', 'z', 0xFF, 0xFF, 0xFF, 0x7F}, FmtChunk({}), DataChunk({})}); },
         "chunk '?xyz' runs past the end of the file"},
        {"short fmt", [] { return Riff({Chunk("fmt ", Bytes(14, 0)), DataChunk({})}); },
         "fmt chunk is too short (14 bytes; expected at least 16)"},
        {"short extensible fmt", [] { Bytes f = FmtChunk({}); f[8] = 0xFE, f[9] = 0xFF; return Riff({f, DataChunk({})}); },
         "extensible fmt chunk is too short (16 bytes; expected 40)"},
        {"compressed", [&] { return fmtWith(0, 2); }, "uses encoding 2; expected PCM (1) or float (3)"},
        {"compressed, extensible", [] { return Riff({ExtensibleFmt(2), DataChunk({})}); }, "uses encoding 2; expected PCM (1) or float (3)"},
        {"no channels", [&] { return fmtWith(2, 0); }, "has 0 channels; expected 1 to 8"},
        {"no sample rate", [&] { return fmtWith(4, 0); }, "has a sample rate of 0 Hz; expected 1 to 384000"},
        {"odd bit depth", [&] { return fmtWith(14, 12); }, "has 12 bits per sample; expected 8, 16, 24 or 32"},
        {"16-bit float", [] { return WavBytes({.bits = 16, .encoding = 3}); }, "has 16 bits per sample; expected 32 or 64"},
        {"wrong block align", [&] { return fmtWith(12, 4); }, "has a block align of 4 bytes; expected 2"},
        {"no fmt", [] { return Riff({DataChunk({})}); }, "has no fmt chunk"},
        {"no data", [] { return Riff({FmtChunk({})}); }, "has no data chunk"},
        {"no samples", [] { return WavBytes({.frames = 0}); }, "has no samples"},
    };
    for (const BadFile& f : files) {
        SCOPED_TRACE(f.name);
        const auto file = Write(f.bytes());
        const WavHeader h = ReadWavHeader(file);
        EXPECT_FALSE(h.format);
        EXPECT_EQ(h.error, file.string() + ": " + f.what);
    }
}

TEST_F(WavHeaderTest, RefusesAFileThatIsNotThere) {
    const auto file = dir / "missing.wav";
    const WavHeader h = ReadWavHeader(file);
    EXPECT_FALSE(h.format);
    // Matches the start alone; what follows these words may vary.
    EXPECT_EQ(h.error.rfind(file.string() + ": cannot be read", 0), 0u) << h.error;
}

}  // namespace
}  // namespace chiselry
