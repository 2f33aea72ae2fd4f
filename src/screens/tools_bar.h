#pragma once
// The row of phase icons in the in-game screen: one icon per art phase of the current model, with the
// mark of the phase in progress lit. Two variants are authored, a two-icon and a three-icon bar.

#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"

namespace chiselry {

class Node;

class ToolsBar : public Component {
public:
    Ref<Node> twoToolsBar;
    Ref<Node> threeToolsBar;
    std::vector<Ref<Node>> listTwoTools;    // marks of the two-icon bar, in phase order
    std::vector<Ref<Node>> listThreeTools;  // marks of the three-icon bar, in phase order
    int32_t availableTools = 0;             // art phases of the current model

    void DeactivateHighlights();
    void SwitchBars(bool twoTools);
    // Lights the next mark; past the last one no mark is lit, and the call after that lights the first.
    void HighlightNextTool();
    void HideBars();

    [[nodiscard]] bool TwoToolsAvailable() const { return twoToolsAvailable_; }
    [[nodiscard]] int32_t CurrentIndex() const { return currentIndex_; }

protected:
    void Awake() override { DeactivateHighlights(); }

private:
    bool twoToolsAvailable_ = false;
    const std::vector<Ref<Node>>* currentList_ = nullptr;  // one of the two lists above
    int32_t currentIndex_ = -1;                             // -1: no mark lit
};

}  // namespace chiselry
