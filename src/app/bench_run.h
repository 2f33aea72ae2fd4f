#pragma once
// `chiselry --bench`: the cost of a frame of the headless game while the bot carves, first logic only,
// then drawn offscreen at the context's size; the time from the start of the program to its first drawn
// frame; and the peak memory of the process. Plays in a fresh data folder unless one is given, so the
// player's progress is left alone.

#include <chrono>

#include "app/game_session.h"

namespace chiselry {

class GlContext;
class GlRenderer;

inline constexpr int kBenchFrames = 600;  // of each kind

[[nodiscard]] int RunBench(GameSettings settings, GlContext& context, GlRenderer& renderer,
                           std::chrono::steady_clock::time_point programStart);

}  // namespace chiselry
