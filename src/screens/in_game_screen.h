#pragma once
// The screen that accompanies play: completion bar, next button, phase indicator with the tool bar, and
// the level label, each on its own panel.

#include "platform/ref.h"
#include "ui/ui_canvas.h"

namespace chiselry {

class Image;
class Text;
class ToolsBar;

class InGameScreen : public UICanvas {
public:
    Ref<UICanvas> progressScreen;     // the completion bar's panel
    Ref<UICanvas> nextScreen;         // the next button's panel
    Ref<UICanvas> gameplayIndicator;  // the tool bar's panel
    Ref<UICanvas> levelPanel;
    Ref<Image> fillBar;
    Ref<ToolsBar> toolsBar;
    Ref<Text> levelText;

    void SetCompletionValue(float val);
    void ShowNextButton();
    void HideNext();
    void ShowBar();
    // The bar and next panels go with the screen, whoever showed them.
    [[nodiscard]] Routine HideCanvasRoutine() override;
    void SetGameplayIndicator(int lastArtGameplay);
    void SelectNextGameplay();
    // Closes the indicator only; the screen, its bar and level panel stay.
    void HideInGameScreen();
    void SetLevelDisplay(int currentLevel);
};

}  // namespace chiselry
