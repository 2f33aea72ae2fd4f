#pragma once
// Numbers as stored collections write and read them. Always '.' as the decimal point, whatever the
// device's region: a file written on one phone must read the same on another.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chiselry {

// Decimal, a leading '-' when negative; no plus sign, leading zeros or group separators.
[[nodiscard]] std::string IntToText(int32_t value);
// General format with the fewest significant digits that read back to the same float; exponent form
// (capital E, a sign and at least two digits) below 1E-04, or from 1E+07 when the digits end before the
// decimal point: 0.5, 0.1, 2.5, 1E-05, 1234567, 16777216, 1E+07. Infinity, -Infinity and NaN by name. Earlier versions
// wrote 7 digits; both read with ParseFloat.
[[nodiscard]] std::string FloatToText(float value);

// A decimal 32-bit integer; white space around it and one leading sign allowed. Nothing when the text
// is anything else or out of range.
[[nodiscard]] std::optional<int32_t> ParseInt(std::string_view text);
// Float text as FloatToText writes it, plus what a person would type (1.5e3, +2, .5, white space).
[[nodiscard]] std::optional<float> ParseFloat(std::string_view text);

// Cuts `text` at every character of `separators`; an empty piece counts as a piece.
[[nodiscard]] std::vector<std::string_view> SplitAtAny(std::string_view text, std::string_view separators);

}  // namespace chiselry
