/*
 * Drives a bar that shows either two or three tool marks and lights them one at a time. The
 * fixture builds both variants on plain nodes and reduces their state to one short string, which
 * the tests compare after each call. SwitchBars chooses the variant and lights its first mark,
 * HighlightNextTool moves on from there, and HideBars resets the position.
 */
#include "screens/tools_bar.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/scene.h"

namespace chiselry {
namespace {

// A bar on plain nodes, its marks authored lit so the creation step shows.
class ToolsBarTest : public ::testing::Test {
protected:
    ToolsBarTest() {
        Node& node = scene.CreateNode("bar");
        // Kept inactive while the lists are filled, because the marks are switched off on
        // activation and must be known by then.
        node.SetActive(false);
        bar = &node.Add<ToolsBar>();
        Node& two = node.AddChild("two");
        Node& three = node.AddChild("three");
        bar->twoToolsBar = &two;
        bar->threeToolsBar = &three;
        for (int i = 0; i < 2; ++i) bar->listTwoTools.emplace_back(&two.AddChild("m" + std::to_string(i)));
        for (int i = 0; i < 3; ++i) bar->listThreeTools.emplace_back(&three.AddChild("m" + std::to_string(i)));
        node.SetActive(true);
    }
    // "two:01 three:000": which bar nodes are active (uppercase name) and which marks are lit.
    [[nodiscard]] std::string lit() const {
        // Reads each mark's own flag, not whether it can be seen, so a mark lit on a hidden bar
        // still shows as 1.
        auto marks = [](const std::vector<Ref<Node>>& list) {
            std::string s;
            for (const Ref<Node>& m : list) s += m->activeSelf() ? '1' : '0';
            return s;
        };
        return std::string(bar->twoToolsBar->activeSelf() ? "TWO:" : "two:") + marks(bar->listTwoTools) +
               (bar->threeToolsBar->activeSelf() ? " THREE:" : " three:") + marks(bar->listThreeTools);
    }

    Scene scene;
    ToolsBar* bar = nullptr;
};

TEST_F(ToolsBarTest, CreationSwitchesEveryMarkOff) { EXPECT_EQ(lit(), "TWO:00 THREE:000"); }

TEST_F(ToolsBarTest, HighlightWalksTheMarksThenNoneThenStartsOver) {
    struct Case {
        bool twoTools;
        int available;
        std::vector<std::string> steps;  // after SwitchBars, then after each HighlightNextTool
    };
    for (const Case& c : {Case{true, 2, {"TWO:10 three:000", "TWO:01 three:000", "TWO:00 three:000", "TWO:10 three:000"}},
                          Case{false, 3, {"two:00 THREE:100", "two:00 THREE:010", "two:00 THREE:001", "two:00 THREE:000",
                                          "two:00 THREE:100"}}}) {
        bar->availableTools = c.available;
        bar->SwitchBars(c.twoTools);
        EXPECT_EQ(bar->TwoToolsAvailable(), c.twoTools);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            if (i > 0) bar->HighlightNextTool();
            EXPECT_EQ(lit(), c.steps[i]) << "available " << c.available << ", step " << i;
        }
        // Both cases share one bar. The first ends with a mark lit on the two-icon bar, and
        // switching to the other bar would leave it lit, so the second case's "two:00" depends on
        // this reset.
        bar->HideBars();
    }
}

TEST_F(ToolsBarTest, WithOneAvailableToolHighlightChangesNothing) {
    bar->availableTools = 2;
    bar->SwitchBars(true);
    // Lowered only after SwitchBars has lit the first mark, so the call below starts from index 0
    // and must stay there.
    bar->availableTools = 1;
    bar->HighlightNextTool();
    EXPECT_EQ(lit(), "TWO:10 three:000");
    EXPECT_EQ(bar->CurrentIndex(), 0);
}

TEST_F(ToolsBarTest, SwitchingToTheThreeIconBarLeavesTheOtherListsMarks) {
    bar->availableTools = 3;
    bar->SwitchBars(true);
    bar->SwitchBars(false);
    EXPECT_EQ(lit(), "two:10 THREE:100");  // the two-icon mark stays lit, on its hidden bar
}

TEST_F(ToolsBarTest, HideBarsClearsEverythingButTheListInUse) {
    bar->availableTools = 3;
    bar->SwitchBars(false);
    bar->HighlightNextTool();
    bar->HideBars();
    EXPECT_EQ(lit(), "two:00 three:000");
    EXPECT_EQ(bar->availableTools, 0);
    EXPECT_EQ(bar->CurrentIndex(), -1);
    // The index is back at -1, so the walk starts again at the first mark, although the bar is
    // hidden and availableTools is 0.
    bar->HighlightNextTool();  // still on the three-icon list
    EXPECT_EQ(lit(), "two:00 three:100");
}

TEST_F(ToolsBarTest, HighlightBeforeAnyBarWasChosenLightsNothing) {
    bar->availableTools = 2;
    bar->HighlightNextTool();
    EXPECT_EQ(bar->CurrentIndex(), -1);
    EXPECT_EQ(lit(), "TWO:00 THREE:000");
}

}  // namespace
}  // namespace chiselry
