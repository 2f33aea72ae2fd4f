/*
 * Gives a phase type its fixed text, used in the engine's log lines; an unlisted value yields
 * "UNKNOWN".
 */
#include "game/gameplay_type.h"

namespace chiselry {

const char* ToString(GameplayType type) {
    switch (type) {
        case GameplayType::SCULPTING: return "SCULPTING";
        case GameplayType::SPRAYING: return "SPRAYING";
        case GameplayType::PAINTING: return "PAINTING";
        case GameplayType::AUCTION: return "AUCTION";
    }
    return "UNKNOWN";
}

}  // namespace chiselry
