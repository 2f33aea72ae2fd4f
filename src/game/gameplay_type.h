#pragma once
#include <cstdint>

namespace chiselry {

// The phases of a level, played in numeric order.
enum class GameplayType : int32_t { SCULPTING = 0, SPRAYING = 1, PAINTING = 2, AUCTION = 3 };

// The enumeration's name, as log lines print it.
[[nodiscard]] const char* ToString(GameplayType type);

}  // namespace chiselry
