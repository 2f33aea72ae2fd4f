#include "screens/in_game_screen.h"

#include <string>

#include "game/gameplay_type.h"
#include "platform/image.h"
#include "platform/text.h"
#include "screens/tools_bar.h"

namespace chiselry {

void InGameScreen::SetCompletionValue(float val) { fillBar->fillAmount = val; }

void InGameScreen::ShowNextButton() { nextScreen->show(); }

void InGameScreen::HideNext() { nextScreen->hide(); }

void InGameScreen::ShowBar() { progressScreen->show(); }

Routine InGameScreen::Hide() {
    progressScreen->hide();
    nextScreen->hide();
    co_await UICanvas::Hide();
}

void InGameScreen::SetGameplayIndicator(int lastArtGameplay) {
    gameplayIndicator->show();
    toolsBar->availableTools = lastArtGameplay + 1;
    if (lastArtGameplay == static_cast<int>(GameplayType::SCULPTING))
        toolsBar->HideBars();  // a level of one phase shows no tool bar
    else
        toolsBar->SwitchBars(lastArtGameplay == static_cast<int>(GameplayType::SPRAYING));
}

void InGameScreen::SelectNextGameplay() { toolsBar->HighlightNextTool(); }

void InGameScreen::HideInGameScreen() {
    toolsBar->HideBars();
    gameplayIndicator->hide();
}

void InGameScreen::SetLevelDisplay(int currentLevel) {
    levelPanel->show();
    levelText->text = "LEVEL " + std::to_string(currentLevel);
}

}  // namespace chiselry
