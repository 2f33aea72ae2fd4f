#pragma once
// `chiselry --bench`, printed as a table of figures with their goals:
// - ten levels of the headless game without drawing: frames per second, the heap's peak, and the time from
//   the start of the program to its first drawn frame;
// - the peak RSS of the same run as a plain headless game in a process of its own;
// - the same ten levels with no renderer: the game's own heap, without the GL driver's;
// - the frames of a fresh game while the bot carves, logic only (strikes among them), then drawn offscreen
//   at the context's size.
// Plays in a fresh data folder unless one is given, so the player's progress is left alone.

#include <chrono>

#include "app/game_session.h"

namespace chiselry {

class GlContext;
class GlRenderer;

[[nodiscard]] int RunBench(GameSettings settings, GlContext& context, GlRenderer& renderer,
                           std::chrono::steady_clock::time_point programStart);

}  // namespace chiselry
