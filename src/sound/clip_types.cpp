#include "sound/clip_types.h"

namespace chiselry {

const char* ToString(ClipType type) {
    switch (type) {
        case ClipType::MUSIC: return "MUSIC";
        case ClipType::GAMEPLAY_EFFECT: return "GAMEPLAY_EFFECT";
        case ClipType::GAMEPLAY_LOOPED: return "GAMEPLAY_LOOPED";
        case ClipType::ADDONS: return "ADDONS";
        case ClipType::UI_EFFECT: return "UI_EFFECT";
    }
    return "UNKNOWN";
}

}  // namespace chiselry
