/*
 * Pins how floats and integers turn into text and back, and how a text is cut into pieces. Tables
 * pair an input with its exact result, and a sweep over float bit patterns joins writer and
 * reader: what FloatToText gives must come back through ParseFloat as the same float. A refused
 * text is an empty optional, not a substitute number.
 */
#include "progress/value_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace chiselry {
namespace {

struct FloatCase {
    float value;
    const char* text;
};

TEST(ValueTextTest, FloatsAreWrittenInTheGeneralFormatWithTheFewestDigitsThatReadBack) {
    // The exponent form depends on the digits needed as well as on the size: 10000000 needs one
    // digit and becomes 1E+07, while the larger 12345678 needs all eight and stays plain.
    const FloatCase cases[] = {
        {0.5f, "0.5"},
        {0.1f, "0.1"},
        {2.5f, "2.5"},
        {-2.5f, "-2.5"},
        {0.0f, "0"},
        {100.0f, "100"},
        {1.0f / 3.0f, "0.33333334"},
        {123.456f, "123.456"},
        {0.0001f, "0.0001"},   // the smallest magnitude still written plainly
        {0.00001f, "1E-05"},
        {1234567.0f, "1234567"},
        {9999999.0f, "9999999"},
        {12345678.0f, "12345678"},
        {16777216.0f, "16777216"},  // seven digits would read back as 16777220
        {123456790.0f, "1.2345679E+08"},
        {10000000.0f, "1E+07"},
        {std::numeric_limits<float>::max(), "3.4028235E+38"},
        {std::numeric_limits<float>::denorm_min(), "1E-45"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
    };
    for (const auto& c : cases) EXPECT_EQ(FloatToText(c.value), c.text) << "expected " << c.text;
}

// Every float bit pattern in a stride across the whole range, both signs: the text is the float.
TEST(ValueTextTest, FloatTextReadsBackToTheSameFloat) {
    // The counter is 64 bits wide because a 32-bit one would wrap round and the loop would not
    // end. The odd stride varies the low mantissa bits along with the exponent, over about 65,500
    // patterns.
    for (uint64_t bits = 0; bits <= 0xffffffffu; bits += 65521) {
        const float value = std::bit_cast<float>(static_cast<uint32_t>(bits));
        // Many bit patterns are NaN but share one text, so their bits can't be expected back.
        if (std::isnan(value)) continue;
        const auto back = ParseFloat(FloatToText(value));
        ASSERT_TRUE(back.has_value()) << FloatToText(value);
        // Comparing bits is stricter than ==, which takes 0.0 and -0.0 as equal.
        EXPECT_EQ(std::bit_cast<uint32_t>(*back), std::bit_cast<uint32_t>(value)) << FloatToText(value);
    }
    // NaN differs even from itself, hence isnan; a failed parse turns into 0 here and fails the
    // check.
    EXPECT_TRUE(std::isnan(ParseFloat("NaN").value_or(0)));
    EXPECT_EQ(ParseFloat("-Infinity"), -std::numeric_limits<float>::infinity());
}

struct ParseCase {
    const char* text;
    // Empty where the text must be refused. One past either end of the range is refused too, not
    // wrapped or clamped.
    std::optional<int32_t> number;
};

TEST(ValueTextTest, IntegersAllowSpaceAroundAndOneSign) {
    const ParseCase cases[] = {
        {"42", 42},
        {"-1", -1},
        {"+5", 5},
        {" \t7 ", 7},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"-", std::nullopt},
        {"+-5", std::nullopt},
        {"--5", std::nullopt},
        {"- 5", std::nullopt},
        {"1.5", std::nullopt},
        {"1 2", std::nullopt},
        {"0x10", std::nullopt},
        {"x", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseInt(c.text), c.number) << "\"" << c.text << "\"";
}

// Texts that earlier versions wrote, with seven digits, still read.
TEST(ValueTextTest, SevenDigitFloatTextStillReads) {
    EXPECT_EQ(ParseFloat("1.677722E+07"), 16777220.0f);
    EXPECT_EQ(ParseFloat("0.3333333"), 0.3333333f);
    EXPECT_EQ(ParseFloat("3.402823E+38"), 3.402823e38f);
}

TEST(ValueTextTest, FloatsAreReadWithADotOnly) {
    EXPECT_EQ(ParseFloat(" +2.5 "), 2.5f);
    EXPECT_EQ(ParseFloat("1E-05"), 1e-05f);
    EXPECT_EQ(ParseFloat("1.5e3"), 1500.0f);
    EXPECT_EQ(ParseFloat("-3"), -3.0f);
    // 1e50 is well formed but too large for a float, and it is refused rather than read as
    // infinity.
    for (const char* bad : {"", "1,5", "1.5.2", "--1", "+-1", "e5", "1e", "0x1p3", "1e50", "abc"}) {
        EXPECT_EQ(ParseFloat(bad), std::nullopt) << "\"" << bad << "\"";
    }
}

TEST(ValueTextTest, EverySeparatorCharacterCutsAndEmptyPiecesCount) {
    using Pieces = std::vector<std::string_view>;
    // The parentheses keep the commas inside the braces from splitting the macro's arguments. The
    // pieces are views, which stay valid here because string literals live as long as the program.
    EXPECT_EQ(SplitAtAny("3|-1|12", "|"), (Pieces{"3", "-1", "12"}));
    EXPECT_EQ(SplitAtAny("1||2", "|"), (Pieces{"1", "", "2"}));
    // One more piece than separators, even when there is nothing on either side.
    EXPECT_EQ(SplitAtAny("|", "|"), (Pieces{"", ""}));
    EXPECT_EQ(SplitAtAny("42", "|"), (Pieces{"42"}));
    EXPECT_EQ(SplitAtAny("1;2,3", ",;"), (Pieces{"1", "2", "3"}));
}

}  // namespace
}  // namespace chiselry
