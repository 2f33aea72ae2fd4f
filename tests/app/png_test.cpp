#include "app/png.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/log.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace chiselry {
namespace {

std::filesystem::path TempPath(const char* name) { return std::filesystem::temp_directory_path() / name; }

TEST(SavePngTest, WritesTheTextureTheRightWayUp) {
    // 3 x 2: the bottom row red, the top row blue, alpha varying along x.
    Texture t(3, 2);
    for (int x = 0; x < 3; ++x) {
        uint8_t* bottom = &t.pixels[static_cast<size_t>(x) * 4];
        uint8_t* top = &t.pixels[(3 + static_cast<size_t>(x)) * 4];
        bottom[0] = 255, bottom[3] = static_cast<uint8_t>(100 + x);
        top[2] = 255, top[3] = static_cast<uint8_t>(200 + x);
    }
    const auto path = TempPath("chiselry_png_test.png");
    ASSERT_TRUE(SavePng(path, t));

    int w = 0, h = 0, n = 0;
    stbi_uc* png = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(png, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(n, 4);
    for (int x = 0; x < 3; ++x) {
        const stbi_uc* first = &png[x * 4];         // the picture's top row
        const stbi_uc* second = &png[(3 + x) * 4];  // its bottom row
        EXPECT_EQ(first[2], 255);
        EXPECT_EQ(first[0], 0);
        EXPECT_EQ(first[3], 200 + x);
        EXPECT_EQ(second[0], 255);
        EXPECT_EQ(second[3], 100 + x);
    }
    stbi_image_free(png);
    std::filesystem::remove(path);
}

// A picture with smooth runs and noise, so every kind of deflate block and several IDAT chunks occur.
Texture Picture(int width, int height) {
    Texture t(width, height);
    uint32_t noise = 12345;
    for (size_t i = 0; i < t.pixels.size(); ++i) {
        noise = noise * 1664525u + 1013904223u;
        const size_t pixel = i / 4, x = pixel % static_cast<size_t>(width), y = pixel / static_cast<size_t>(width);
        t.pixels[i] = x < static_cast<size_t>(width) / 2 ? static_cast<uint8_t>(x + 3 * y + i % 4 * 60) : static_cast<uint8_t>(noise >> 24);
    }
    return t;
}

uint32_t BigEndian(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// The chunk types of a PNG file in order, each checked against its CRC ("bad crc" names the chunk).
std::vector<std::string> ChunkTypes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || !std::equal(kSignature, kSignature + 8, file.begin())) return {"no signature"};
    std::vector<std::string> types;
    for (size_t at = 8; at < file.size();) {
        if (file.size() - at < 12) return {"cut short"};
        const uint32_t length = BigEndian(&file[at]);
        if (file.size() - at - 12 < length) return {"cut short"};
        const std::string type(file.begin() + static_cast<std::ptrdiff_t>(at) + 4, file.begin() + static_cast<std::ptrdiff_t>(at) + 8);
        const uLong crc = crc32(0, &file[at + 4], length + 4);
        if (crc != BigEndian(&file[at + 8 + length])) return {"bad crc in " + type};
        types.push_back(type);
        at += 12 + length;
    }
    return types;
}

TEST(SavePngTest, ReadsBackToTheSamePixels) {
    // Opaque pictures (as photos are) are written without their alpha channel, which reads back as 255.
    enum class Alpha { varied, opaque, opaqueButTheLastPixel };
    struct Case {
        int width, height;
        Alpha alpha;
    };
    // One pixel; a single row and a single column; odd sizes; a photo's size, whose data spans many chunks;
    // opaque pictures of several of those.
    for (const Case c : {Case{1, 1, Alpha::varied}, Case{17, 1, Alpha::varied}, Case{1, 9, Alpha::varied},
                         Case{33, 21, Alpha::varied}, Case{800, 800, Alpha::varied}, Case{1, 1, Alpha::opaque},
                         Case{17, 1, Alpha::opaque}, Case{33, 21, Alpha::opaque}, Case{800, 800, Alpha::opaque},
                         Case{33, 21, Alpha::opaqueButTheLastPixel}}) {
        const bool opaque = c.alpha == Alpha::opaque;
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " alpha " + std::to_string(static_cast<int>(c.alpha)));
        Texture t = Picture(c.width, c.height);
        if (c.alpha != Alpha::varied)
            for (size_t i = 3; i < t.pixels.size(); i += 4) t.pixels[i] = 255;
        if (c.alpha == Alpha::opaqueButTheLastPixel) t.pixels.back() = 254;
        const auto path = TempPath("chiselry_png_roundtrip.png");
        ASSERT_TRUE(SavePng(path, t));
        {
            std::ifstream in(path, std::ios::binary);
            in.seekg(8 + 8 + 9);  // the signature, IHDR's length and type, width, height, bit depth
            EXPECT_EQ(in.get(), opaque ? 2 : 6) << "the colour type";
        }
        const std::vector<std::string> types = ChunkTypes(path);
        ASSERT_GE(types.size(), 3u);
        EXPECT_EQ(types.front(), "IHDR");
        EXPECT_EQ(types.back(), "IEND");
        EXPECT_EQ(std::count(types.begin(), types.end(), "IDAT"), static_cast<std::ptrdiff_t>(types.size() - 2));
        int w = 0, h = 0, n = 0;
        stbi_uc* png = stbi_load(path.c_str(), &w, &h, &n, 4);
        ASSERT_NE(png, nullptr) << stbi_failure_reason();
        ASSERT_EQ(w, c.width);
        ASSERT_EQ(h, c.height);
        EXPECT_EQ(n, opaque ? 3 : 4);
        const size_t stride = static_cast<size_t>(w) * 4;
        size_t wrong = 0;
        for (int y = 0; y < h; ++y)
            for (size_t i = 0; i < stride; ++i)
                wrong += png[static_cast<size_t>(y) * stride + i] != t.pixels[static_cast<size_t>(h - 1 - y) * stride + i];
        EXPECT_EQ(wrong, 0u);
        stbi_image_free(png);
        std::filesystem::remove(path);
    }
}

TEST(SavePngTest, RefusesWhatItCannotWrite) {
    MemoryLogSink log;
    Texture shortOfPixels(4, 4);
    shortOfPixels.pixels.resize(10);
    EXPECT_FALSE(SavePng(TempPath("chiselry_png_short.png"), shortOfPixels));
    EXPECT_FALSE(SavePng(TempPath("chiselry_png_empty.png"), Texture{}));
    EXPECT_FALSE(std::filesystem::exists(TempPath("chiselry_png_short.png")));

    const auto nowhere = TempPath("chiselry_no_such_dir") / "x.png";
    EXPECT_FALSE(SavePng(nowhere, Texture(2, 2)));
    EXPECT_TRUE(log.Contains("Cannot write " + nowhere.string()));

    // A full disk: the file opens, but what is written never lands.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_FALSE(SavePng("/dev/full", Picture(64, 64)));
    }
}

}  // namespace
}  // namespace chiselry
