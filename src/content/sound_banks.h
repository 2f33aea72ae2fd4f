#pragma once
// The workshop's sound banks: the clip files of every sound category under assets/sounds/, in the order
// of the category's enumeration, each clip's length read from its file.

#include <filesystem>
#include <vector>

#include "sound/build_sound_engine.h"

namespace chiselry {

// One setup per ClipType, in ClipType order; the MUSIC and GAMEPLAY_LOOPED sources loop. A clip file that
// is missing or malformed is refused with an error naming the file and what was wrong, and a silent clip
// (no file, length 0) keeps its place, so every other index still names its own sound.
[[nodiscard]] std::vector<SoundBankSetup> StandardSoundBanks(const std::filesystem::path& assetsDir);

}  // namespace chiselry
