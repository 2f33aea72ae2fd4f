/*
 * Lays out short strings and checks where the quads land, mostly by comparing one layout with
 * another, so that few glyph measurements are written down. Lay turns a string into quads, and
 * LineBottoms and LineStarts sort those back into lines by their rounded lower edge. Positions
 * count from the middle of the rectangle with y upwards, so a width of 1000 runs from -500 to 500.
 * The last tests check the decoding of UTF-8 and the refusal of fonts that cannot be loaded.
 */
#include "app/text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "platform/log.h"
#include "temp_dir.h"

namespace chiselry {
namespace {

// Loaded on the first call and shared by the layout tests; the reference stays good until the
// program ends.
const FontAtlas& Font() {
    static const std::unique_ptr<FontAtlas> font = FontAtlas::Load();
    return *font;
}

// Each call has its own TextLayout, so nothing carries over from one string to the next. A width
// of 0 turns wrapping off.
std::vector<GlyphQuad> Lay(std::string_view text, Vec2 size, Text::Align align = Text::Align::Centre, float fontSize = 100,
                           bool bold = false) {
    TextLayout layout;
    std::vector<GlyphQuad> out;
    layout.Layout(Font(), text, fontSize, bold, align, size, out);
    return out;
}

// Bottoms of the quads, one per line for text made of one letter.
std::vector<float> LineBottoms(const std::vector<GlyphQuad>& quads) {
    // Rounding to hundredths makes bottoms that differ by float error one line: -12.344 and
    // -12.3441 both give -12.34. The descending order puts the top line first.
    std::set<float, std::greater<>> ys;
    for (const GlyphQuad& q : quads) ys.insert(std::round(q.min.y * 100) / 100);
    return {ys.begin(), ys.end()};
}

// Where each line's first quad starts, by the line's bottom.
std::map<float, float> LineStarts(const std::vector<GlyphQuad>& quads) {
    std::map<float, float> starts;
    for (const GlyphQuad& q : quads) {
        const float bottom = std::round(q.min.y * 100) / 100;
        // Adds nothing if the line is already known, in which case the smaller x is kept. The
        // result therefore doesn't depend on the order of the quads.
        auto [it, added] = starts.emplace(bottom, q.min.x);
        if (!added) it->second = std::min(it->second, q.min.x);
    }
    return starts;
}

TEST(TextLayoutTest, AlignsEachLineInsideTheRectangle) {
    const Vec2 size{1000, 300};
    const auto left = Lay("Hello", size, Text::Align::Left);
    const auto right = Lay("Hello", size, Text::Align::Right);
    const auto centre = Lay("Hello", size, Text::Align::Centre);
    // Must hold before front() and back() are used below.
    ASSERT_EQ(left.size(), 5u);
    // Glyph boxes carry a few units of distance-field margin beyond the ink.
    EXPECT_NEAR(left.front().min.x, -500, 20);
    EXPECT_NEAR(right.back().max.x, 500, 20);
    // A centred line has edges that mirror each other, such as -120 and 120, so their sum is near
    // zero.
    EXPECT_NEAR(centre.front().min.x + centre.back().max.x, 0, 20);
    EXPECT_NEAR(left.front().min.y, right.front().min.y, 1e-4);
}

TEST(TextLayoutTest, BreaksAtNewlinesAndWrapsAtSpaces) {
    // The width of one word serves as the unit. At 1.5 times that, a line holds one "xx" but not
    // two with a space between, so three words need three lines.
    const float pairWidth = Lay("xx", {0, 0}).back().max.x - Lay("xx", {0, 0}).front().min.x;
    struct Case {
        const char* text;
        float width;
        size_t lines;
    };
    const Case cases[] = {
        {"xx xx xx", 0, 1},              // no width: never wraps
        {"xx xx xx", 5000, 1},           // fits
        {"xx xx xx", pairWidth * 1.5f, 3},
        {"xx\nxx", 5000, 2},
        {"xx   xx", pairWidth * 1.5f, 2},  // the spaces at the break vanish
        {"xxxxxxxxxxxx", pairWidth, 1},     // a long word runs over rather than splitting
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto quads = Lay(c.text, {c.width, 300}, Text::Align::Left);
        EXPECT_EQ(LineBottoms(quads).size(), c.lines);
        // Every line starts at the left edge: no spaces left over at the start of a wrapped line.
        for (const auto& [bottom, start] : LineStarts(quads)) EXPECT_NEAR(start, quads.front().min.x, 1e-3) << bottom;
    }
}

TEST(TextLayoutTest, BlockOfLinesIsCentredVertically) {
    const float single = LineBottoms(Lay("x", {1000, 300}))[0];
    const auto three = LineBottoms(Lay("x\nx\nx", {1000, 300}));
    ASSERT_EQ(three.size(), 3u);
    EXPECT_NEAR(three[1], single, 1e-2) << "the middle line sits where a single line does";
    EXPECT_NEAR(three[0] - three[1], three[1] - three[2], 1e-2);
}

TEST(TextLayoutTest, ScalesWithTheFontSizeAndBoldIsWider) {
    const auto small = Lay("Chisel", {0, 0}, Text::Align::Left, 50);
    const auto large = Lay("Chisel", {0, 0}, Text::Align::Left, 100);
    const auto bold = Lay("Chisel", {0, 0}, Text::Align::Left, 100, true);
    const auto width = [](const std::vector<GlyphQuad>& q) { return q.back().max.x - q.front().min.x; };
    EXPECT_NEAR(width(large), 2 * width(small), 1.0);
    // At least a twentieth wider: a regular width of 300 asks for more than 315.
    EXPECT_GT(width(bold), width(large) * 1.05f);
}

TEST(TextLayoutTest, SpacesTakeRoomButNoQuad) {
    const auto spaced = Lay("a b", {0, 0}, Text::Align::Left);
    const auto tight = Lay("ab", {0, 0}, Text::Align::Left);
    ASSERT_EQ(spaced.size(), 2u);
    EXPECT_GT(spaced[1].min.x, tight[1].min.x + 20);
    EXPECT_TRUE(Lay("", {100, 100}).empty());
    EXPECT_TRUE(Lay("   ", {100, 100}).empty());
}

TEST(TextLayoutTest, UnknownAndMalformedCharactersShowAsQuestionMarks) {
    const auto question = Lay("?", {0, 0}, Text::Align::Left);
    ASSERT_EQ(question.size(), 1u);
    // The first is well-formed but has no glyph, 0xFF never occurs in UTF-8, and 0xC3 opens a
    // two-byte sequence that doesn't go on.
    for (const char* text : {"\xE4\xB8\xAD" /* a CJK character the face lacks */, "\xFF", "\xC3"}) {
        SCOPED_TRACE(text);
        const auto quads = Lay(text, {0, 0}, Text::Align::Left);
        ASSERT_EQ(quads.size(), 1u);
        // The same corner in the atlas means the same glyph picture.
        EXPECT_EQ(quads[0].uvMin, question[0].uvMin);
    }
    const auto accented = Lay("\xC3\xA9", {0, 0}, Text::Align::Left);  // é
    ASSERT_EQ(accented.size(), 1u);
    EXPECT_NE(accented[0].uvMin, question[0].uvMin);
}

// A malformed sequence costs one question mark for each bad byte, and decoding resumes at the next
// byte. In E2 28 A1 the 28 is thus still read as '('. A good pair such as C3 A9 joins its low
// bits: 3 * 64 + 0x29 = 0xE9.
TEST(DecodeUtf8Test, DecodesWellFormedAndReplacesMalformedSequences) {
    struct Case {
        const char* bytes;
        std::vector<char32_t> expected;
    };
    const Case cases[] = {
        {"a\xC3\xA9", {U'a', 0xE9}},
        {"\xE2\x82\xAC", {0x20AC}},
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"\xC3", {U'?'}},                     // cut short
        {"\xC0\xAF", {U'?', U'?'}},           // overlong '/'
        {"\xED\xA0\x80", {U'?', U'?', U'?'}},  // a lone surrogate
        {"\xE2\x28\xA1", {U'?', U'(', U'?'}},  // bad continuation
        {"\xF4\x90\x80\x80", {U'?', U'?', U'?', U'?'}},  // past U+10FFFF
    };
    // Shared by all cases, so DecodeUtf8 has to replace what is there and not add to it.
    std::vector<char32_t> out;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        DecodeUtf8(c.bytes, out);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(FontAtlasTest, MissingFontIsRefusedNamingTheFile) {
    // Has to exist before the loads, whose messages it collects.
    MemoryLogSink log;
    EXPECT_EQ(FontAtlas::Load("/nonexistent/Font.ttf"), nullptr);
    EXPECT_TRUE(log.Contains("Cannot read the font /nonexistent/Font.ttf (Debian package fonts-dejavu-core)"));
    const TempDir folder;
    const auto notAFont = folder.path / "not_a_font.ttf";
    { std::ofstream(notAFont) << "definitely not a font"; }
    // The regular face is the usual one, so the refusal comes from the second file alone: one bad
    // face fails the whole load.
    EXPECT_EQ(FontAtlas::Load(FontAtlas::kRegularPath, notAFont), nullptr);
    EXPECT_TRUE(log.Contains("The font " + notAFont.string() + " is not a TrueType font stb_truetype can read"));
}

}  // namespace
}  // namespace chiselry
