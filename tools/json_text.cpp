/*
 * Writes a JSON value as indented text by recursion: Write opens a bracket, calls itself for each
 * member one level deeper, and hands numbers, strings and other leaves to Scalar. Flat decides for
 * each array whether it stays on one line. Everything is appended to one string that JsonText owns
 * and ends with a newline.
 */
#include "tools/json_text.h"

#include <cstdio>

namespace chiselry::tools {
namespace {

bool Flat(const nlohmann::ordered_json& v) {
    if (!v.is_array()) return false;
    for (const auto& e : v)
        if (e.is_structured()) return false;
    return true;
}

std::string Scalar(const nlohmann::ordered_json& v, int digits) {
    if (!v.is_number_float()) return v.dump();
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, v.get<double>());
    return buffer;
}

void Write(const nlohmann::ordered_json& v, int depth, int digits, std::string& out) {
    const std::string indent(static_cast<size_t>(depth + 1) * 2, ' ');
    const std::string close(static_cast<size_t>(depth) * 2, ' ');
    if (v.is_object() && !v.empty()) {
        out += "{\n";
        size_t i = 0;
        for (auto it = v.begin(); it != v.end(); ++it, ++i) {
            // The key goes through a JSON value so that dump() quotes and escapes it.
            out += indent + nlohmann::ordered_json(it.key()).dump() + ": ";
            Write(it.value(), depth + 1, digits, out);
            out += i + 1 < v.size() ? ",\n" : "\n";
        }
        out += close + "}";
    } else if (v.is_array() && !v.empty()) {
        const bool flat = Flat(v);
        out += flat ? "[" : "[\n";
        for (size_t i = 0; i < v.size(); ++i) {
            if (!flat) out += indent;
            Write(v[i], depth + 1, digits, out);
            if (i + 1 < v.size()) out += flat ? ", " : ",\n";
        }
        out += flat ? "]" : "\n" + close + "]";
    } else {
        out += v.is_structured() ? v.dump() : Scalar(v, digits);
    }
}

}  // namespace

std::string JsonText(const nlohmann::ordered_json& value, int digits) {
    std::string out;
    Write(value, 0, digits, out);
    return out + "\n";
}

}  // namespace chiselry::tools
