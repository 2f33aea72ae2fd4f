#pragma once
// The game loop of the executable, in a window or headless: events, the bot's finger, the frame (logic
// and drawing), present, and again; then the screenshot and where the run left its files.

#include "app/game_session.h"

namespace chiselry {

class GlContext;
class GlRenderer;

// In a window, frames follow the wall clock at 60 a second, each frame's dt measured but at most 1/20 s;
// headless (asked for, or no display) they step the fixed 1/60 s as fast as they compute. A headless run
// without the bot stops after 600 frames unless told otherwise. While the window is away (minimised or out
// of focus) no frame is stepped and the sound holds; the run goes on where it was when the player is back. The exit code: 0 when the run ended as
// asked (quit, its levels played, its frames run), 1 when it could not start or save its screenshot, 2
// when the bot got stuck.
[[nodiscard]] int RunGame(GameSettings settings, GlContext& context, GlRenderer& renderer);

inline constexpr int kHeadlessFrames = 600;

}  // namespace chiselry
