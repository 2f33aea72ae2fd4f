/*
 * Drives one paint step over two parts in a colouring scene and checks that, once activated, its
 * completion is the mean of theirs, and that finishing the step leaves neither part outlined.
 */
#include "level/paint_step.h"

#include <gtest/gtest.h>

#include "colouring/colouring_scene.h"

namespace chiselry {
namespace {

using colourtest::ColouringScene;

class PaintStepTest : public ::testing::Test {
protected:
    PaintStepTest() {
        s.AddPart(-1);
        s.AddPart(1);
        s.AddStep({s.parts[0], s.parts[1]});
        s.Start();
    }
    ColouringScene s;
    PaintStep& step() { return *s.model->paintSteps.front(); }
};

TEST_F(PaintStepTest, ReadsNothingUntilActivated) {
    for (const Ref<PaintedPart>& p : s.parts) {
        // The parts are set up and painted by hand, so the 0 below comes from the step being
        // inactive and not from bare parts.
        p->Init();
        ColouringScene::PaintAll(*p);
    }
    EXPECT_EQ(step().GetCompletion(), 0);
    step().Activate();
    EXPECT_EQ(step().GetCompletion(), 0) << "fresh sets come a second later";
    s.Seconds(1.1f);
    ColouringScene::PaintAll(*s.parts[0]);
    EXPECT_EQ(step().GetCompletion(), 1) << "the mean of 2 and 0";
    ColouringScene::PaintAll(*s.parts[1]);
    EXPECT_EQ(step().GetCompletion(), 2) << "not limited to 1";
}

TEST_F(PaintStepTest, DoneMovesThePartsToTheFinishedLayerUnfocused) {
    step().Activate();
    step().SetDone();
    for (const Ref<PaintedPart>& p : s.parts) {
        EXPECT_EQ(p->node().layer, PaintStep::kFinishedLayer);
        // A part that never got an outline passes too, hence the null test.
        const Outline* outline = p->node().Get<Outline>();
        EXPECT_TRUE(outline == nullptr || !outline->shown());
    }
}

}  // namespace
}  // namespace chiselry
