/*
 * Turns numbers into text and back, and cuts a text into pieces. Both parsers first pass through
 * Unsigned, which trims the text and takes off one sign, then demand that the number use up what
 * is left. Nothing here reads the locale, so the same text gives the same number on any device.
 */
#include "progress/value_text.h"

#include <charconv>
#include <algorithm>
#include <cmath>

namespace chiselry {
namespace {

// The range from tab to carriage return also covers line feed, vertical tab and form feed.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// from_chars takes '-' but not '+'; a '+' is dropped here, and a second sign is refused.
std::optional<std::string_view> Unsigned(std::string_view text, bool& negative) {
    text = Trim(text);
    negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    // A lone sign or a doubled one such as "+-5" ends here; without this test from_chars would
    // accept the second minus.
    if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
    return text;
}

}  // namespace

std::string IntToText(int32_t value) { return std::to_string(value); }

std::string FloatToText(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    // The shortest digits that read back to the very same float, laid out as the general format with
    // at least seven digits of room lays them out.
    char text[32];
    // Without a precision, to_chars gives the shortest form that reads back exactly: 1200 becomes
    // 1.2e+03, so digits "12" and exponent 3.
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr;
    const std::string_view scientific(text, static_cast<std::size_t>(end - text));
    const std::size_t e = scientific.find('e');
    const bool negative = scientific.front() == '-';
    std::string digits;
    for (char c : scientific.substr(negative ? 1 : 0, e - (negative ? 1 : 0)))
        if (c != '.') digits += c;
    int exponent = 0;
    // from_chars refuses a plus sign, so the start skips it but keeps a minus.
    std::from_chars(scientific.data() + e + (scientific[e + 1] == '+' ? 2 : 1), scientific.data() + scientific.size(), exponent);
    const int count = static_cast<int>(digits.size());
    std::string out = negative ? "-" : "";
    // Taking the larger of 7 and the digit count keeps 16777216 plain (exponent 7, eight digits),
    // while 10000000 (exponent 7, one digit) becomes 1E+07.
    if (exponent < -4 || exponent >= std::max(7, count)) {
        out += digits.substr(0, 1);
        if (count > 1) out += "." + digits.substr(1);
        out += "E";
        out += scientific.substr(e + 1);
    } else if (exponent < 0) {
        // For 0.05 the exponent is -2, so one zero goes between the point and the digit 5.
        out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else {
        // Exponent 3 means four whole digits: "12" is padded to 1200. With exponent 0, "25" splits
        // into 2.5.
        const auto whole = static_cast<std::size_t>(exponent + 1);
        out += digits.substr(0, whole);
        if (digits.size() < whole) out += std::string(whole - digits.size(), '0');
        if (digits.size() > whole) out += "." + digits.substr(whole);
    }
    return out;
}

std::optional<int32_t> ParseInt(std::string_view text) {
    bool negative = false;
    const auto digits = Unsigned(text, negative);
    if (!digits) return std::nullopt;
    // Read the magnitude wide so that -2147483648 fits before the sign goes on.
    int64_t magnitude = 0;
    const auto [end, error] = std::from_chars(digits->data(), digits->data() + digits->size(), magnitude);
    // The end test refuses trailing characters, as in "12x".
    if (error != std::errc() || end != digits->data() + digits->size() || magnitude < 0) return std::nullopt;
    const int64_t number = negative ? -magnitude : magnitude;
    if (number < INT32_MIN || number > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(number);
}

std::optional<float> ParseFloat(std::string_view text) {
    bool negative = false;
    const auto body = Unsigned(text, negative);
    if (!body) return std::nullopt;
    float number = 0;
    // The default format also reads the names Infinity and NaN, so what FloatToText writes for
    // them comes back.
    const auto [end, error] = std::from_chars(body->data(), body->data() + body->size(), number);
    if (error != std::errc() || end != body->data() + body->size()) return std::nullopt;
    return negative ? -number : number;
}

std::vector<std::string_view> SplitAtAny(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t at = text.find_first_of(separators); at != std::string_view::npos;
         at = text.find_first_of(separators, start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    // The rest after the last separator is added even when empty, so "a|" gives two pieces and an
    // empty text gives one. The pieces are views into `text` and must not outlive it.
    pieces.push_back(text.substr(start));
    return pieces;
}

}  // namespace chiselry
