#pragma once
// Sound categories. Each value of a category's own enumeration is the index of its clip inside the bank
// of that category, so the order here has to match the order of the clips content/ hands the banks.

#include <cstdint>

namespace chiselry {

enum class ClipType : int32_t { MUSIC = 0, GAMEPLAY_EFFECT = 1, GAMEPLAY_LOOPED = 2, ADDONS = 3, UI_EFFECT = 4 };
inline constexpr int kClipTypeCount = 5;

enum class MusicType : int32_t { DEFAULT = 0, LEVEL1 = 1 };
enum class UIClipType : int32_t { CLICK = 0, FANFARE = 1 };
enum class GameplayEffect : int32_t { HIT = 0 };
enum class GameplayLooped : int32_t { SPRAY = 0, CROWD_AUCTION = 1, COIN = 2 };
enum class AddonsEffect : int32_t { WHOOSH = 0, APPLAUSE = 1, POP = 2 };

// The enumeration's name, as log lines print it.
[[nodiscard]] const char* ToString(ClipType type);

}  // namespace chiselry
