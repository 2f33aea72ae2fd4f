#pragma once
// The hints of the phases: one hint canvas per phase, at most one shown at a time, with the finger.

#include <vector>

#include "level/gameplay_type.h"
#include "platform/ref.h"
#include "ui/ui_canvas.h"

namespace chiselry {

class Finger;

class HintsCanvas : public UICanvas {
public:
    std::vector<Ref<UICanvas>> gameplayHints;  // indexed by GameplayType, one for each of the four
    Ref<Finger> finger;

    // Hides the previous hint first, so the same phase's hint comes in anew.
    void ShowGameplayHint(GameplayType type);
    void HideGameplayHint();

    [[nodiscard]] GameplayType ShownType() const { return shownType_; }

private:
    GameplayType shownType_ = GameplayType::Sculpting;
};

}  // namespace chiselry
