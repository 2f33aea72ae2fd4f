#pragma once
// Sound categories. Each value of a category's own enumeration is the index of its clip inside the bank
// of that category, so the order here has to match the order of the clips content/ hands the banks.

#include <cstdint>

namespace chiselry {

enum class ClipType : int32_t { Music = 0, GameplayEffect = 1, GameplayLooped = 2, Addons = 3, UiEffect = 4 };
inline constexpr int kClipTypeCount = 5;

enum class MusicType : int32_t { Default = 0, Level1 = 1 };
enum class UIClipType : int32_t { Click = 0, Fanfare = 1 };
enum class GameplayEffect : int32_t { Hit = 0 };
enum class GameplayLooped : int32_t { Spray = 0, CrowdAuction = 1, Coin = 2 };
enum class AddonsEffect : int32_t { Whoosh = 0, Applause = 1, Pop = 2 };

// The value's name as log lines print it (MUSIC, GAMEPLAY_EFFECT, ...).
[[nodiscard]] const char* ToString(ClipType type);

}  // namespace chiselry
