#pragma once
#include <cstdint>

namespace chiselry {

// The phases of a level, played in numeric order.
enum class GameplayType : int32_t { Sculpting = 0, Spraying = 1, Painting = 2, Auction = 3 };

// The phase's name as log lines and model files write it: SCULPTING, SPRAYING, PAINTING, AUCTION.
[[nodiscard]] const char* ToString(GameplayType type);

}  // namespace chiselry
