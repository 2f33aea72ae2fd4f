#pragma once
// JSON as people read it: one field a line, short lists of numbers or names on one line, numbers
// without float noise (0.09, not 0.09000000357627869).

#include <string>

#include <nlohmann/json.hpp>

namespace chiselry::tools {

// `digits`: significant digits of non-integer numbers; 9 keeps every float exact.
[[nodiscard]] std::string JsonText(const nlohmann::ordered_json& value, int digits = 6);

}  // namespace chiselry::tools
