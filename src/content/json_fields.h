#pragma once
// Reading designer files field by field. Each accessor checks the type and range of one field and, when it
// is wrong, throws an AssetError whose message names the file, the field's full name and what was expected:
//   assets/models/cat/template.json: field 'trunks[2].destRot': expected a node path, got 42
// Loaders catch AssetError at their top and hand the message back; it never leaves a loader.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/math.h"

namespace chiselry {

class AssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The whole file as text; refuses a missing, unreadable or oversized file.
[[nodiscard]] std::string ReadTextFile(const std::string& file, size_t maxBytes);
// Designer files nest a few levels; anything deeper is refused before recursive code (the parser of a
// library, a message's dump) could run out of stack on it.
inline constexpr int kMaxJsonDepth = 64;
// Refuses text whose arrays and objects nest deeper than `maxDepth`, naming the file, the depth and where.
void RefuseDeepNesting(std::string_view text, const std::string& file, int maxDepth = kMaxJsonDepth);
// Parses JSON text; the message says where the text went wrong. `keep`, when given, chooses what of the
// document is built (see nlohmann's parser callback); the whole text is still checked.
[[nodiscard]] nlohmann::json ParseJson(std::string_view text, const std::string& file,
                                       const nlohmann::json::parser_callback_t& keep = nullptr);
// A JSON value as a message shows it: one short line.
[[nodiscard]] std::string DescribeJson(const nlohmann::json& value);

// The fields of one JSON object. The object must outlive the reader.
class JsonFields {
public:
    // `name` is the field name of the object itself ("" for the file's top level). Refuses a non-object.
    JsonFields(const nlohmann::json& object, std::string file, std::string name = "");

    [[nodiscard]] const std::string& file() const { return file_; }
    // The full name of one of its fields: "trunks[2].destRot".
    [[nodiscard]] std::string Name(std::string_view key) const;

    [[nodiscard]] std::string String(std::string_view key, std::string_view expected = "a text");
    // Absent and null both read as none.
    [[nodiscard]] std::optional<std::string> OptionalString(std::string_view key, std::string_view expected = "a text");
    [[nodiscard]] int32_t Int(std::string_view key, int64_t min, int64_t max);
    [[nodiscard]] int32_t Int(std::string_view key, int64_t min, int64_t max, int32_t fallback);
    // Finite and within [min, max].
    [[nodiscard]] float Number(std::string_view key, double min, double max);
    [[nodiscard]] float Number(std::string_view key, double min, double max, float fallback);
    [[nodiscard]] Vec3 Vector(std::string_view key);
    [[nodiscard]] Vec3 Vector(std::string_view key, Vec3 fallback);
    [[nodiscard]] Color ColorValue(std::string_view key);
    [[nodiscard]] Color ColorValue(std::string_view key, Color fallback);
    [[nodiscard]] JsonFields Object(std::string_view key);
    [[nodiscard]] bool Has(std::string_view key) const;
    // The value as it stands, or none when absent or null; for fields passed on unread.
    [[nodiscard]] const nlohmann::json* Raw(std::string_view key) { return Find(key); }

    struct Entry {
        const nlohmann::json* value;
        std::string name;  // "trunks[2]"
    };
    // The entries of a list field. `expected` describes the list for the message.
    [[nodiscard]] std::vector<Entry> List(std::string_view key, std::string_view expected, bool allowEmpty = false);

    // Refuses keys that no accessor asked for: a misspelt optional field would silently keep its default.
    void Finish() const;

    // For values that are not fields of an object (list entries): the same checks and messages.
    [[noreturn]] static void Refuse(const std::string& file, const std::string& field, std::string_view expected,
                                    const nlohmann::json& got);
    [[nodiscard]] static std::string StringOf(const Entry& entry, const std::string& file, std::string_view expected);
    [[nodiscard]] static Vec3 VectorOf(const nlohmann::json& value, const std::string& file, const std::string& field);
    [[nodiscard]] static Color ColorOf(const nlohmann::json& value, const std::string& file, const std::string& field);

private:
    // Marks the key as read; null counts as absent.
    [[nodiscard]] const nlohmann::json* Find(std::string_view key);
    [[nodiscard]] const nlohmann::json& Require(std::string_view key, std::string_view expected);

    const nlohmann::json* object_;
    std::string file_;
    std::string name_;
    std::set<std::string, std::less<>> read_;
};

}  // namespace chiselry
