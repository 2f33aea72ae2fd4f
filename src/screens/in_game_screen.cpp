/*
 * Drives the panels shown during play. The progress, next, indicator and level panels are canvases
 * of their own, shown and hidden separately, while the tool bar is told which tools to offer.
 */
#include "screens/in_game_screen.h"

#include <string>

#include "level/gameplay_type.h"
#include "platform/image.h"
#include "platform/text.h"
#include "screens/tools_bar.h"

namespace chiselry {

void InGameScreen::SetCompletion(float fraction) { fillBar->fillAmount = fraction; }

void InGameScreen::ShowNextButton() { nextScreen->Show(); }

void InGameScreen::HideNextButton() { nextScreen->Hide(); }

void InGameScreen::ShowBar() { progressScreen->Show(); }

Routine InGameScreen::HideCanvasRoutine() {
    progressScreen->Hide();
    nextScreen->Hide();
    // The base routine is awaited last, so both panels have begun to hide before the screen itself
    // does.
    co_await UICanvas::HideCanvasRoutine();
}

void InGameScreen::SetGameplayIndicator(GameplayType lastArtGameplay) {
    gameplayIndicator->Show();
    // Phases count from zero, so an index of 2 means three tools.
    toolsBar->availableTools = static_cast<int>(lastArtGameplay) + 1;
    if (lastArtGameplay == GameplayType::Sculpting)
        toolsBar->HideBars();  // a level of one phase shows no tool bar
    else
        toolsBar->SwitchBars(lastArtGameplay == GameplayType::Spraying);
}

void InGameScreen::HighlightNextTool() { toolsBar->HighlightNextTool(); }

void InGameScreen::HideInGameScreen() {
    toolsBar->HideBars();
    gameplayIndicator->Hide();
}

void InGameScreen::SetLevelDisplay(int level) {
    levelPanel->Show();
    levelText->text = "LEVEL " + std::to_string(level);
}

}  // namespace chiselry
