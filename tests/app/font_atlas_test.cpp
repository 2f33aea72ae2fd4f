/*
 * Checks that a font atlas read through a cache file equals one baked directly from the fonts, and
 * that a cache which does not fit is replaced. FontAtlas::Load supplies the reference, and
 * LoadCached is then called repeatedly on one path. The order of those calls matters, since each
 * starts from the file the previous step left behind.
 */
#include "app/font_atlas.h"

#include <gtest/gtest.h>

#include <fstream>

#include "temp_dir.h"

namespace chiselry::apptest {
namespace {

// The pixels are compared whole, the glyph measures for a sample of characters in both faces. A
// failed ASSERT here leaves this helper only; the calling test goes on.
void ExpectSame(const FontAtlas& a, const FontAtlas& b) {
    ASSERT_EQ(a.width(), b.width());
    ASSERT_EQ(a.height(), b.height());
    EXPECT_EQ(a.pixels(), b.pixels());
    for (const bool bold : {false, true})
        for (const char32_t c : {U'A', U'g', U'€', U'?', U'\u2713', U'\u4e00'}) {
            const Glyph &x = a.glyph(bold, c), &y = b.glyph(bold, c);
            EXPECT_EQ(x.uvMin, y.uvMin);
            EXPECT_EQ(x.uvMax, y.uvMax);
            EXPECT_EQ(x.boxMin, y.boxMin);
            EXPECT_EQ(x.advance, y.advance);
            EXPECT_EQ(a.kerning(bold, 'A', 'V'), b.kerning(bold, 'A', 'V'));
            EXPECT_EQ(a.face(bold).ascent, b.face(bold).ascent);
        }
}

// Baked once, read back the same; a cache that is broken, or of other fonts, is baked again and replaced.
TEST(FontAtlasTest, TheCachedAtlasIsTheBakedOneAndABadCacheIsBakedAgain) {
    TempDir dir;
    const std::filesystem::path cache = dir.path / "fonts" / "atlas.bin";
    const auto baked = FontAtlas::Load();
    ASSERT_TRUE(baked);

    const auto first = FontAtlas::LoadCached(cache);
    ASSERT_TRUE(first);
    ASSERT_TRUE(std::filesystem::exists(cache));
    ExpectSame(*first, *baked);
    const auto second = FontAtlas::LoadCached(cache);
    ASSERT_TRUE(second);
    ExpectSame(*second, *baked);

    // The whole file's size is noted before the cut, so that the rewritten file can be measured
    // against it.
    const auto size = std::filesystem::file_size(cache);
    std::filesystem::resize_file(cache, size / 2);  // cut short
    const auto afterCut = FontAtlas::LoadCached(cache);
    ASSERT_TRUE(afterCut);
    ExpectSame(*afterCut, *baked);
    EXPECT_EQ(std::filesystem::file_size(cache), size) << "written again whole";

    // The faces swapped: the same files, but not the atlas kept for them.
    const auto swapped = FontAtlas::LoadCached(cache, FontAtlas::kBoldPath, FontAtlas::kRegularPath);
    ASSERT_TRUE(swapped);
    // With the paths swapped, the regular slot must hold the bold font's 'A'. The first check
    // rules out the atlas cached for the usual order, the second shows which font was baked
    // instead.
    EXPECT_NE(swapped->glyph(false, 'A').advance, baked->glyph(false, 'A').advance);
    EXPECT_EQ(swapped->glyph(false, 'A').advance, baked->glyph(true, 'A').advance);
}

TEST(FontAtlasTest, AMissingFontIsRefusedCacheOrNot) {
    TempDir dir;
    // Just the regular font is missing; the bold path is the usual one, so one absent face is
    // enough to refuse the atlas.
    EXPECT_FALSE(FontAtlas::LoadCached(dir.path / "atlas.bin", dir.path / "none.ttf", FontAtlas::kBoldPath));
    // A refused load must leave no cache file for a later run to find.
    EXPECT_FALSE(std::filesystem::exists(dir.path / "atlas.bin"));
}

}  // namespace
}  // namespace chiselry::apptest
