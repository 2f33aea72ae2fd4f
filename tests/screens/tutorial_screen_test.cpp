/*
 * Samples the scale of a highlight on a tutorial screen to check that it pulses while the screen
 * is shown and comes to rest after it hides. The fixture puts the screen on a master canvas, and a
 * helper collects the scales at which the pulse changes direction.
 */
#include "screens/tutorial_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ui/ui_test_scene.h"

namespace chiselry {
namespace {

class TutorialScreenTest : public ::testing::Test {
protected:
    TutorialScreenTest() {
        ui.AddMaster();
        Node& node = ui.AddRect(ui.root, "Tutorial");
        tutorial = &node.Add<TutorialScreen>();
        tutorial->SetCanvasName("Tutorial");
        tutorial->showMode = ShowCanvasMode::Additive;
        tutorial->toShift = ui.AddRect(node, "Highlight").Get<RectTransform>();
        ui.Start();
    }
    [[nodiscard]] float scale() const { return tutorial->toShift->node().localScale().x; }
    // The scales at which the pulse turned back, over `seconds`.
    std::vector<float> turns(float seconds) {
        std::vector<float> at;
        float before = scale(), now = before;
        for (int f = 0; f < static_cast<int>(std::lround(seconds * 60)); ++f) {
            ui.Frames(1);
            const float next = scale();
            // Two successive changes of opposite sign mark a turn: 0.82, 0.80, 0.83 records 0.80.
            // A frame without change gives zero and is not counted.
            if ((now - before) * (next - now) < 0) at.push_back(now);
            before = now;
            now = next;
        }
        return at;
    }

    uitest::UIScene ui;
    TutorialScreen* tutorial = nullptr;
};

TEST_F(TutorialScreenTest, PulsesBetweenItsSmallScaleAndFullWhileShown) {
    tutorial->Show();
    const std::vector<float> t = turns(1.5f);
    ASSERT_GE(t.size(), 5u);
    // The pulse shrinks first, so even turns are at 0.8 and odd ones at 1.
    for (size_t i = 0; i < t.size(); ++i) EXPECT_NEAR(t[i], i % 2 == 0 ? 0.8f : 1.0f, 1e-4f) << "turn " << i;
}

TEST_F(TutorialScreenTest, TheChainEndsWithTheStepDuringWhichTheScreenHides) {
    tutorial->Show();
    ui.Seconds(0.5f);
    tutorial->Hide();
    // Long enough for the step under way to finish, since five turns within 1.5 s mean at most 0.3
    // s a step.
    ui.Seconds(0.3f);
    const float settled = scale();
    EXPECT_TRUE(std::abs(settled - 0.8f) < 1e-4f || std::abs(settled - 1.0f) < 1e-4f) << settled;
    ui.Seconds(1);
    EXPECT_EQ(scale(), settled);
}

}  // namespace
}  // namespace chiselry
