/*
 * Shows one of two icon bars and moves a lit mark along it. SwitchBars picks the bar and its marks
 * and lights the first, then HighlightNextTool steps currentIndex_ through that list. HideBars
 * turns the marks and both bars off.
 */
#include "screens/tools_bar.h"

#include "platform/node.h"

namespace chiselry {
namespace {

// Null nodes are skipped, so a bar or mark may be left unset.
void SetActive(const Ref<Node>& node, bool active) {
    if (node) node->SetActive(active);
}

}  // namespace

void ToolsBar::DeactivateHighlights() {
    for (const Ref<Node>& mark : listTwoTools) SetActive(mark, false);
    for (const Ref<Node>& mark : listThreeTools) SetActive(mark, false);
}

void ToolsBar::SwitchBars(bool twoTools) {
    twoToolsAvailable_ = twoTools;
    SetActive(twoToolsBar, twoTools);
    SetActive(threeToolsBar, !twoTools);
    currentList_ = twoTools ? &listTwoTools : &listThreeTools;
    currentIndex_ = -1;
    HighlightNextTool();
}

void ToolsBar::HighlightNextTool() {
    if (availableTools == 1) return;
    // Before the first SwitchBars, or with a bar authored without marks, there is nothing to light.
    if (!currentList_ || currentList_->empty()) {
        currentIndex_ = -1;
        return;
    }
    const std::vector<Ref<Node>>& marks = *currentList_;
    if (currentIndex_ < 0) {
        currentIndex_ = 0;
        SetActive(marks[0], true);
        return;
    }
    SetActive(marks[static_cast<size_t>(currentIndex_)], false);
    // With three marks the index runs 0, 1, 2, then -1, and the next call starts at 0 again.
    ++currentIndex_;
    if (static_cast<size_t>(currentIndex_) < marks.size())
        SetActive(marks[static_cast<size_t>(currentIndex_)], true);
    else
        currentIndex_ = -1;
}

void ToolsBar::HideBars() {
    DeactivateHighlights();
    SetActive(twoToolsBar, false);
    SetActive(threeToolsBar, false);
    availableTools = 0;
    currentIndex_ = -1;
}

}  // namespace chiselry
