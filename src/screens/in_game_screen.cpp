#include "screens/in_game_screen.h"

#include <string>

#include "game/gameplay_type.h"
#include "platform/image.h"
#include "platform/text.h"
#include "screens/tools_bar.h"

namespace chiselry {

void InGameScreen::SetCompletionValue(float val) { fillBar->fillAmount = val; }

void InGameScreen::ShowNextButton() { nextScreen->Show(); }

void InGameScreen::HideNext() { nextScreen->Hide(); }

void InGameScreen::ShowBar() { progressScreen->Show(); }

Routine InGameScreen::HideCanvasRoutine() {
    progressScreen->Hide();
    nextScreen->Hide();
    co_await UICanvas::HideCanvasRoutine();
}

void InGameScreen::SetGameplayIndicator(int lastArtGameplay) {
    gameplayIndicator->Show();
    toolsBar->availableTools = lastArtGameplay + 1;
    if (lastArtGameplay == static_cast<int>(GameplayType::Sculpting))
        toolsBar->HideBars();  // a level of one phase shows no tool bar
    else
        toolsBar->SwitchBars(lastArtGameplay == static_cast<int>(GameplayType::Spraying));
}

void InGameScreen::SelectNextGameplay() { toolsBar->HighlightNextTool(); }

void InGameScreen::HideInGameScreen() {
    toolsBar->HideBars();
    gameplayIndicator->Hide();
}

void InGameScreen::SetLevelDisplay(int currentLevel) {
    levelPanel->Show();
    levelText->text = "LEVEL " + std::to_string(currentLevel);
}

}  // namespace chiselry
