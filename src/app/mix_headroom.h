#pragma once
// How far below full scale each sound category plays. The voices add up in the mixer before the master
// limiter sees them, so each category keeps enough headroom that the usual overlaps (music under a strike
// and its swing; fanfare, applause and coins at a sale) stay under full scale, and the limiter only
// catches the rare pile-up.

#include <string_view>

namespace chiselry {

struct AudioClip;

// The gain (0..1) of a clip's category, known by the assets folder its file lies in (sounds/<category>/);
// clips elsewhere or in memory play at the default.
[[nodiscard]] float CategoryGain(const AudioClip& clip);
[[nodiscard]] float CategoryGain(std::string_view categoryFolder);

}  // namespace chiselry
