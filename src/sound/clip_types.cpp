/*
 * Gives each sound category the fixed text used in bank node names and log messages.
 */
#include "sound/clip_types.h"

namespace chiselry {

const char* ToString(ClipType type) {
    switch (type) {
        case ClipType::Music: return "MUSIC";
        case ClipType::GameplayEffect: return "GAMEPLAY_EFFECT";
        case ClipType::GameplayLooped: return "GAMEPLAY_LOOPED";
        case ClipType::Addons: return "ADDONS";
        case ClipType::UiEffect: return "UI_EFFECT";
    }
    // Reached only by a value outside the enumeration.
    return "UNKNOWN";
}

}  // namespace chiselry
