#pragma once
// The screen that accompanies play: completion bar, next button, phase indicator with the tool bar, and
// the level label, each on its own panel.

#include "level/gameplay_type.h"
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

    void SetCompletion(float fraction);
    void ShowNextButton();
    void HideNextButton();
    void ShowBar();
    // The bar and next panels go with the screen, whoever showed them.
    [[nodiscard]] Routine HideCanvasRoutine() override;
    // One tool icon per art phase up to `lastArtGameplay`, none for a sculpting-only model.
    void SetGameplayIndicator(GameplayType lastArtGameplay);
    void HighlightNextTool();
    // Closes the indicator only; the screen, its bar and level panel stay.
    void HideInGameScreen();
    void SetLevelDisplay(int level);
};

}  // namespace chiselry
