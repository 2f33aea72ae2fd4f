#include "screens/tools_bar.h"

#include "platform/node.h"

namespace chiselry {
namespace {

void SetActive(const Ref<Node>& node, bool active) {
    if (node) node->SetActive(active);
}

}  // namespace

void ToolsBar::DeactivateHighlights() {
    for (const Ref<Node>& mark : listTwoTools) SetActive(mark, false);
    for (const Ref<Node>& mark : listThreeTools) SetActive(mark, false);
}

void ToolsBar::SwitchBars(bool twoTools) {
    twoToolsAvailable = twoTools;
    SetActive(twoToolsBar, twoTools);
    SetActive(threeToolsBar, !twoTools);
    currentList = twoTools ? &listTwoTools : &listThreeTools;
    currentIndex = -1;
    HighlightNextTool();
}

void ToolsBar::HighlightNextTool() {
    if (availableTools == 1) return;
    // Before the first SwitchBars, or with a bar authored without marks, there is nothing to light.
    if (!currentList || currentList->empty()) {
        currentIndex = -1;
        return;
    }
    const std::vector<Ref<Node>>& marks = *currentList;
    if (currentIndex < 0) {
        currentIndex = 0;
        SetActive(marks[0], true);
        return;
    }
    SetActive(marks[static_cast<size_t>(currentIndex)], false);
    ++currentIndex;
    if (static_cast<size_t>(currentIndex) < marks.size())
        SetActive(marks[static_cast<size_t>(currentIndex)], true);
    else
        currentIndex = -1;
}

void ToolsBar::HideBars() {
    DeactivateHighlights();
    SetActive(twoToolsBar, false);
    SetActive(threeToolsBar, false);
    availableTools = 0;
    currentIndex = -1;
}

}  // namespace chiselry
