#pragma once
// Binds the interface's buttons to the engine's actions, the one way the game and its tests do it.

namespace chiselry {

class GameEngine;
struct GameInterface;

// The in-game next button confirms the current step; the result screen's auction button starts the
// auction, its next level button plays the next level and its league button opens the league.
void WireEngineToInterface(GameEngine& engine, GameInterface& ui);

}  // namespace chiselry
