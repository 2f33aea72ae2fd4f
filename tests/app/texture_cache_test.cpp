/*
 * Changes a texture's pixels in memory, asks the cache for its GPU copy and reads that copy back
 * to see what was uploaded. MarkDirty announces a change, whole or as a rectangle, and the next
 * Get brings the copy up to date and empties the rectangle. Pixels changed without being marked
 * reveal whether more went up than was asked for. Each test calls TestRenderer first, because the
 * GL calls need a current context.
 */
#include "app/texture_cache.h"

#include <gtest/gtest.h>

#include <vector>

#include "gl_test_scene.h"

namespace chiselry {
namespace {

// The GPU copy's pixels, read back.
std::vector<uint8_t> Copy(GLuint id, int width, int height) {
    // Four bytes for each pixel, the amount glGetTexImage writes for this format. The texture
    // stays bound afterwards.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glBindTexture(GL_TEXTURE_2D, id);
    // Rows follow each other without padding, which the index in Red relies on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// In a picture 64 wide, the pixel at 10, 5 starts at byte (5 * 64 + 10) * 4 = 1320, and its first
// byte is red.
uint8_t& Red(Texture& t, int x, int y) { return t.pixels[(static_cast<size_t>(y) * static_cast<size_t>(t.width) + static_cast<size_t>(x)) * 4]; }
uint8_t Red(const std::vector<uint8_t>& p, int width, int x, int y) {
    return p[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
}

TEST(TextureCacheTest, AChangedRectangleIsAllThatIsUploadedAgain) {
    apptest::TestRenderer();  // a current context
    TextureCache cache;
    auto texture = std::make_shared<Texture>(64, 32);
    const GLuint id = cache.Get(texture, 0);
    ASSERT_NE(id, 0u);

    Red(*texture, 10, 5) = 200;  // inside the rectangle below
    Red(*texture, 50, 20) = 99;  // outside it, and not marked
    // Covers x from 8 to 13 and y from 4 to 6.
    texture->MarkDirty(PixelRect{8, 4, 6, 3});
    EXPECT_EQ(cache.Get(texture, 0), id);
    EXPECT_TRUE(texture->dirtyRect.empty()) << "cleared once the copy is current";
    std::vector<uint8_t> gpu = Copy(id, 64, 32);
    EXPECT_EQ(Red(gpu, 64, 10, 5), 200);
    EXPECT_EQ(Red(gpu, 64, 50, 20), 0) << "only the rectangle went up";

    // Two rectangles before the next draw go up as the one that holds both.
    Red(*texture, 1, 1) = 7;
    texture->MarkDirty(PixelRect{1, 1, 1, 1});
    Red(*texture, 6, 2) = 8;
    // Joined with the first, this makes a rectangle from 1, 1 to 6, 2, still far from the unmarked
    // pixel at 50, 20.
    texture->MarkDirty(PixelRect{6, 2, 1, 1});
    (void)cache.Get(texture, 0);
    gpu = Copy(id, 64, 32);
    EXPECT_EQ(Red(gpu, 64, 1, 1), 7);
    EXPECT_EQ(Red(gpu, 64, 6, 2), 8);
    EXPECT_EQ(Red(gpu, 64, 50, 20), 0);

    texture->MarkDirty();
    (void)cache.Get(texture, 0);
    EXPECT_EQ(Red(Copy(id, 64, 32), 64, 50, 20), 99) << "a whole change uploads everything";
}

// Two caches hold copies of one texture, and the second misses an update. By the time it asks
// again, the first has already emptied the rectangle, and the last rectangle never held the pixel
// at 3, 3. Only a full upload can bring both changes.
TEST(TextureCacheTest, ACopyOlderThanTheRectangleTakesTheWholePicture) {
    apptest::TestRenderer();
    TextureCache first, second;
    auto texture = std::make_shared<Texture>(16, 16);
    (void)first.Get(texture, 0);
    const GLuint behind = second.Get(texture, 0);
    Red(*texture, 3, 3) = 50;
    texture->MarkDirty();
    (void)first.Get(texture, 0);  // current again; the second copy is not
    Red(*texture, 12, 12) = 60;
    texture->MarkDirty(PixelRect{12, 12, 1, 1});
    (void)first.Get(texture, 0);
    (void)second.Get(texture, 0);
    const std::vector<uint8_t> gpu = Copy(behind, 16, 16);
    EXPECT_EQ(Red(gpu, 16, 3, 3), 50);
    EXPECT_EQ(Red(gpu, 16, 12, 12), 60);
}

// What the driver is given: a picture a chain of mipmaps, paint its one level, sampled plainly.
TEST(TextureCacheTest, OnlyPicturesGetMipmaps) {
    apptest::TestRenderer();
    struct Case {
        TextureCache::Use use;
        bool mipmapped;
    };
    for (const Case c : {Case{TextureCache::Use::Picture, true}, Case{TextureCache::Use::Paint, false}}) {
        SCOPED_TRACE(c.mipmapped ? "picture" : "paint");
        TextureCache cache;
        auto texture = std::make_shared<Texture>(64, 32);
        glBindTexture(GL_TEXTURE_2D, cache.Get(texture, 0, c.use));
        GLint minFilter = 0, maxLevel = 0, secondWidth = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
        // Level 1 of a picture 64 wide is 32 wide, and a level that was never made reports 0.
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &secondWidth);
        EXPECT_EQ(minFilter, c.mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        EXPECT_EQ(secondWidth, c.mipmapped ? 32 : 0);
        if (!c.mipmapped) {
            EXPECT_EQ(maxLevel, 0);
        }

        // Changed, both are sampled plainly from then on.
        texture->MarkDirty();
        // Bound again, because the queries below speak of whatever texture is bound.
        glBindTexture(GL_TEXTURE_2D, cache.Get(texture, 0, c.use));
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        EXPECT_EQ(minFilter, GL_LINEAR);
    }
}

}  // namespace
}  // namespace chiselry
