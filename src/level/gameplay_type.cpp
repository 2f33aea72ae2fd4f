/*
 * Maps a phase to its fixed text.
 */
#include "level/gameplay_type.h"

namespace chiselry {

const char* ToString(GameplayType type) {
    switch (type) {
        case GameplayType::Sculpting: return "SCULPTING";
        case GameplayType::Spraying: return "SPRAYING";
        case GameplayType::Painting: return "PAINTING";
        case GameplayType::Auction: return "AUCTION";
    }
    // Reached only by a value outside the enumeration, such as 7 cast to it.
    return "UNKNOWN";
}

}  // namespace chiselry
