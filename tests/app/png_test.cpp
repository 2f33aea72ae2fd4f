#include "app/png.h"

#include <gtest/gtest.h>

#include <filesystem>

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
}

}  // namespace
}  // namespace chiselry
