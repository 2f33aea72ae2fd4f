/*
 * Turns a designer's JSON file into checked values, or throws an AssetError that says where it
 * went wrong. The text is read under a size limit and its nesting depth is measured before the
 * parser sees it. A JsonFields reader then points into the parsed document and hands out fields by
 * type, extending the field's name at each level, as in 'trunks[2].node'. It gathers the keys it
 * was asked for in read_, and Finish compares them with the object's keys, so Finish belongs after
 * the last read.
 */
#include "content/json_fields.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace chiselry {
namespace {

std::string FieldPrefix(const std::string& file, const std::string& field) {
    return field.empty() ? file + ": " : file + ": field '" + field + "': ";
}

bool IsInteger(const nlohmann::json& v) { return v.is_number_integer() || v.is_number_unsigned(); }

// A stream prints 'from 0.001 to 1000', where std::to_string would give 0.001000 and 1000.000000.
std::string RangeText(double min, double max) {
    std::ostringstream out;
    out << "from " << min << " to " << max;
    return out.str();
}

}  // namespace

std::string ReadTextFile(const std::string& file, size_t maxBytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw AssetError(file + ": cannot be opened");
    std::string text;
    std::error_code ec;
    // The size is only a hint that saves regrowing the string: an error here is ignored, and the
    // limit is enforced below on the bytes that arrive. The cap keeps a huge file from reserving
    // its whole size.
    if (const auto size = std::filesystem::file_size(file, ec); !ec) text.reserve(std::min<size_t>(size, maxBytes + 1));
    char buffer[16384];
    // The last block usually comes up short, which makes read fail although bytes have arrived, so
    // gcount has a say too. A file of 20000 bytes gives 16384, then 3616 with the stream already
    // failed, then 0, which ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        if (text.size() > maxBytes) throw AssetError(file + ": larger than " + std::to_string(maxBytes) + " bytes");
    }
    // The loop ends on an I/O error as well as at the end of the file; without this check a
    // cut-off text would be returned as whole.
    if (in.bad()) throw AssetError(file + ": cannot be read");
    return text;
}

// One flat pass without recursion, so the check itself needs no deep stack. Mismatched brackets
// are left to the parser. With a limit of 64, the 65th bracket open at once is refused.
void RefuseDeepNesting(std::string_view text, const std::string& file, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so an escaped quote does not end the string and expose
            // the brackets after it to the count.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth)
                throw AssetError(file + ": nested more than " + std::to_string(maxDepth) + " levels deep (at byte " +
                                 std::to_string(i) + ")");
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
}

nlohmann::json ParseJson(std::string_view text, const std::string& file, const nlohmann::json::parser_callback_t& keep) {
    RefuseDeepNesting(text, file);
    try {
        return nlohmann::json::parse(text, keep);
    } catch (const nlohmann::json::exception& e) {
        // The library's text carries the line and column; its leading "[json.exception...]" tag does not help.
        std::string what = e.what();
        if (const size_t at = what.find("] "); at != std::string::npos) what = what.substr(at + 2);
        throw AssetError(file + ": not valid JSON: " + what);
    }
}

std::string DescribeJson(const nlohmann::json& value) {
    // With strict handling dump would throw on text that is not valid UTF-8, and the message being
    // built would be lost.
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    constexpr size_t kMax = 60;
    if (text.size() > kMax) text = text.substr(0, kMax - 3) + "...";
    return text;
}

// ------------------------------------------------------------------------------------------- JsonFields

JsonFields::JsonFields(const nlohmann::json& object, std::string file, std::string name)
    : object_(&object), file_(std::move(file)), name_(std::move(name)) {
    // The parameters file and name have been moved from by now, so the message has to use the
    // members.
    if (!object.is_object()) Refuse(file_, name_, "an object with named fields", object);
}

std::string JsonFields::Name(std::string_view key) const {
    return name_.empty() ? std::string(key) : name_ + "." + std::string(key);
}

bool JsonFields::Has(std::string_view key) const {
    const auto it = object_->find(key);
    return it != object_->end() && !it->is_null();
}

const nlohmann::json* JsonFields::Find(std::string_view key) {
    // Marked before the lookup, so a field that is present but null counts as read and Finish
    // accepts it.
    read_.emplace(key);
    const auto it = object_->find(key);
    return it == object_->end() || it->is_null() ? nullptr : &*it;
}

const nlohmann::json& JsonFields::Require(std::string_view key, std::string_view expected) {
    const nlohmann::json* v = Find(key);
    if (!v) throw AssetError(FieldPrefix(file_, Name(key)) + "missing; expected " + std::string(expected));
    return *v;
}

void JsonFields::Refuse(const std::string& file, const std::string& field, std::string_view expected,
                        const nlohmann::json& got) {
    throw AssetError(FieldPrefix(file, field) + "expected " + std::string(expected) + ", got " + DescribeJson(got));
}

std::string JsonFields::String(std::string_view key, std::string_view expected) {
    const nlohmann::json& v = Require(key, expected);
    if (!v.is_string()) Refuse(file_, Name(key), expected, v);
    return v.get<std::string>();
}

std::optional<std::string> JsonFields::OptionalString(std::string_view key, std::string_view expected) {
    const nlohmann::json* v = Find(key);
    if (!v) return std::nullopt;
    if (!v->is_string()) Refuse(file_, Name(key), expected, *v);
    return v->get<std::string>();
}

// Both bounds must fit in int32_t, because the value is narrowed at the end without another check.
// 3.0 is refused although it is whole, since the library parses it as a floating-point number.
int32_t JsonFields::Int(std::string_view key, int64_t min, int64_t max) {
    const std::string expected = "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    const nlohmann::json& v = Require(key, expected);
    // Unsigned first: a huge positive value must not wrap into range as a signed one.
    if (!IsInteger(v) || (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(max)))
        Refuse(file_, Name(key), expected, v);
    const auto n = v.get<int64_t>();
    if (n < min || n > max) Refuse(file_, Name(key), expected, v);
    return static_cast<int32_t>(n);
}

int32_t JsonFields::Int(std::string_view key, int64_t min, int64_t max, int32_t fallback) {
    // Has does not mark the key, so the comma expression does it before giving the fallback.
    // Otherwise Finish would call a field written as null unknown. The other fallback accessors
    // follow the same pattern.
    return Has(key) ? Int(key, min, max) : (read_.emplace(key), fallback);
}

float JsonFields::Number(std::string_view key, double min, double max) {
    const std::string expected = "a number " + RangeText(min, max);
    const nlohmann::json& v = Require(key, expected);
    if (!v.is_number()) Refuse(file_, Name(key), expected, v);
    const auto d = v.get<double>();
    // NaN fails both comparisons and would slip through, hence isfinite.
    if (!std::isfinite(d) || d < min || d > max) Refuse(file_, Name(key), expected, v);
    return static_cast<float>(d);
}

float JsonFields::Number(std::string_view key, double min, double max, float fallback) {
    return Has(key) ? Number(key, min, max) : (read_.emplace(key), fallback);
}

Vec3 JsonFields::Vector(std::string_view key) { return VectorOf(Require(key, "three numbers [x, y, z]"), file_, Name(key)); }

Vec3 JsonFields::Vector(std::string_view key, Vec3 fallback) {
    return Has(key) ? Vector(key) : (read_.emplace(key), fallback);
}

Color JsonFields::ColorValue(std::string_view key) {
    return ColorOf(Require(key, "a colour [r, g, b] or [r, g, b, a]"), file_, Name(key));
}

Color JsonFields::ColorValue(std::string_view key, Color fallback) {
    return Has(key) ? ColorValue(key) : (read_.emplace(key), fallback);
}

// The nested reader has its own set of read keys. Finish on the parent checks only that this key
// was read, so the caller must finish the child too.
JsonFields JsonFields::Object(std::string_view key) {
    return JsonFields(Require(key, "an object with named fields"), file_, Name(key));
}

// The entries point into the parsed document and are valid only as long as it is.
std::vector<JsonFields::Entry> JsonFields::List(std::string_view key, std::string_view expected, bool allowEmpty) {
    const nlohmann::json& v = Require(key, expected);
    if (!v.is_array() || (!allowEmpty && v.empty())) Refuse(file_, Name(key), expected, v);
    std::vector<Entry> entries;
    entries.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) entries.push_back({&v[i], Name(key) + "[" + std::to_string(i) + "]"});
    return entries;
}

void JsonFields::Finish() const {
    for (auto it = object_->begin(); it != object_->end(); ++it)
        if (!read_.contains(it.key()))
            throw AssetError(FieldPrefix(file_, Name(it.key())) + "unknown field (misspelt?)");
}

std::string JsonFields::StringOf(const Entry& entry, const std::string& file, std::string_view expected) {
    if (!entry.value->is_string()) Refuse(file, entry.name, expected, *entry.value);
    return entry.value->get<std::string>();
}

Vec3 JsonFields::VectorOf(const nlohmann::json& value, const std::string& file, const std::string& field) {
    constexpr std::string_view kExpected = "three numbers [x, y, z]";
    if (!value.is_array() || value.size() != 3) Refuse(file, field, kExpected, value);
    Vec3 out;
    for (int i = 0; i < 3; ++i) {
        const nlohmann::json& c = value[static_cast<size_t>(i)];
        if (!c.is_number() || !std::isfinite(c.get<double>())) Refuse(file, field, kExpected, value);
        out[i] = c.get<float>();
    }
    return out;
}

Color JsonFields::ColorOf(const nlohmann::json& value, const std::string& file, const std::string& field) {
    constexpr std::string_view kExpected = "a colour [r, g, b] or [r, g, b, a], each from 0 to 1";
    if (!value.is_array() || value.size() < 3 || value.size() > 4) Refuse(file, field, kExpected, value);
    // Alpha starts at 1, so three entries give an opaque colour: [1, 0.5, 0] becomes {1, 0.5, 0,
    // 1}.
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < value.size(); ++i) {
        const nlohmann::json& x = value[i];
        if (!x.is_number()) Refuse(file, field, kExpected, value);
        const auto d = x.get<double>();
        // Negating the inside test refuses NaN as well.
        if (!(d >= 0 && d <= 1)) Refuse(file, field, kExpected, value);
        c[i] = static_cast<float>(d);
    }
    return {c[0], c[1], c[2], c[3]};
}

}  // namespace chiselry
