/*
 * Drives the brush phase over a three-part piece and checks how steps start, are measured,
 * confirmed and ended. On each frame the scene's driver passes the pointer to the phase and then
 * reads its completion; that read can signal the host or ask it to confirm. The host then confirms
 * the step and either plays the next one or finishes the phase. Tests therefore set the paint or
 * the pointer first and run a frame before looking at the host's counters.
 */
#include "colouring/painting_gameplay.h"

#include <gtest/gtest.h>

#include "colouring/colouring_scene.h"

namespace chiselry {
namespace {

using colourtest::ColouringScene;
using colourtest::kTouchDepth;

// A piece of three parts: step 0 paints parts 0 and 1, step 1 part 2.
class PaintingGameplayTest : public ::testing::Test {
protected:
    // The parts must exist before the steps that refer to them, and the whole tree is built before
    // Start activates it. With one step, part 2 belongs to no step. The piece is set spinning
    // first so that a test can see activation stop it.
    explicit PaintingGameplayTest(int steps = 2) {
        for (float x : {-1.5f, 0.0f, 1.5f}) s.AddPart(x);
        s.AddStep({s.parts[0], s.parts[1]}, {0, 0, 1, 1});
        if (steps > 1) s.AddStep({s.parts[2]}, {1, 1, 0, 1});
        s.BuildPainting();
        s.Start();
        s.model->StartSpinning();
        phase().Activate();
        s.Seconds(1.1f);  // the brush arrives and the parts have their fresh sets
    }
    PaintingGameplay& phase() { return *s.painting; }
    PaintStep& step(int i) { return *s.model->paintSteps[static_cast<size_t>(i)]; }
    // Every part of step `i` fully painted, each reading `completion`.
    void StepReads(int i, float completion) {
        // A full part reads 100 divided by its coverage percent, so asking for 0.8 sets the
        // percent to 125. PaintAll needs the part's painting set, so the step must already have
        // been started and its set made. The completion must be above zero, as it is a divisor.
        for (const Ref<PaintedPart>& p : step(i).paintedParts) {
            ColouringScene::PaintAll(*p);
            ColouringScene::SetReading(*p, completion);
        }
    }
    ColouringScene s;
};

TEST_F(PaintingGameplayTest, TheFirstStepStartsOnActivation) {
    EXPECT_FALSE(s.model->spinning());
    EXPECT_EQ(phase().paintStepIndex(), 0);
    EXPECT_TRUE(step(0).activated());
    EXPECT_FALSE(step(1).activated());
    for (const Ref<PaintedPart>& p : step(0).paintedParts) EXPECT_EQ(p->node().layer, PaintedPart::kStepLayer);
    EXPECT_TRUE(step(0).paintedParts[0]->node().Get<Outline>()->shown());
    EXPECT_EQ(step(0).paintedParts[1]->node().Get<Outline>(), nullptr) << "only the first part is focused";
    EXPECT_EQ(s.brush->paintSphere->color, step(0).brushColor);
    EXPECT_EQ(s.brush->mat->color, step(0).brushColor);
    EXPECT_EQ(s.brush->paintSphere->radius, step(0).brushSize);
    EXPECT_TRUE(s.brush->Controllable());
    // The 1.1 s in the constructor let the brush, the piece and the camera finish their moves, so
    // exact goals can be compared here.
    EXPECT_NEAR(glm::distance(s.brush->node().position(), step(0).brushInitialPos->position()), 0, 1e-4f);
    EXPECT_NEAR(AngleBetween(s.model->basePos->rotation(), step(0).baseRotation->rotation()), 0, 0.05f);
    EXPECT_NEAR(glm::distance(s.camera->node().position(), step(0).cameraPosition->position()), 0, 1e-4f);
}

// The completion of the step in progress each frame, and what the phase did with it.
struct CompletionCase {
    const char* name;
    std::vector<float> completions;
    int signals;
    int confirms;
};
class PaintCompletionTest : public PaintingGameplayTest, public ::testing::WithParamInterface<CompletionCase> {};

// Both limits are strict: 0.8 gives no signal and 1.0 no confirmation. The signal comes once per
// phase, so 0.85 followed by 0.9 still counts one. A jump straight to 1.25 does both in the same
// frame.
TEST_P(PaintCompletionTest, SignalsAboveEightTenthsAndConfirmsAboveOne) {
    for (float c : GetParam().completions) {
        StepReads(0, c);
        s.Frame();
    }
    EXPECT_EQ(s.host.canFinish, GetParam().signals);
    EXPECT_EQ(s.host.confirms, GetParam().confirms);
}

INSTANTIATE_TEST_SUITE_P(Completions, PaintCompletionTest,
                         ::testing::Values(CompletionCase{"ExactlyEightTenths", {0.5f, 0.8f, 0.8f}, 0, 0},
                                           CompletionCase{"JustAbove", {0.5f, 0.85f, 0.9f}, 1, 0},
                                           CompletionCase{"ExactlyOne", {0.85f, 1.0f, 1.0f}, 1, 0},
                                           CompletionCase{"AboveOne", {0.85f, 1.25f}, 1, 1},
                                           CompletionCase{"StraightAboveOne", {1.25f}, 1, 1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PaintingGameplayTest, APartFullAndOneUntouchedReadExactlyOne) {
    // The step takes the mean of its parts without capping them: (2 + 0) / 2 = 1. That is above
    // 0.8, so it signals, but not above 1, so nothing is confirmed.
    ColouringScene::PaintAll(*step(0).paintedParts[0]);  // 2 at the default 50 %, its partner 0
    s.Frame();
    EXPECT_EQ(phase().GetCompletionFactor(), 1);
    EXPECT_EQ(s.host.canFinish, 1);
    EXPECT_EQ(s.host.confirms, 0);
}

TEST_F(PaintingGameplayTest, AfterTheFirstStepIsConfirmedTheNextEndsByItself) {
    StepReads(0, 0.9f);
    s.Frame();
    ASSERT_EQ(s.host.canFinish, 1);
    s.host.ConfirmDone();  // the player taps the next control
    EXPECT_EQ(phase().paintStepIndex(), 1);
    for (const Ref<PaintedPart>& p : step(0).paintedParts) {
        EXPECT_EQ(p->node().layer, PaintStep::kFinishedLayer);
        // The outline may be null, since only the first part of a step is given one.
        EXPECT_FALSE(p->node().Get<Outline>() && p->node().Get<Outline>()->shown());
    }
    EXPECT_TRUE(step(1).activated());
    // Step 1 needs this time to get its painting sets; StepReads paints into them.
    s.Seconds(1.1f);
    EXPECT_EQ(phase().GetCompletionFactor(), 0) << "a fresh set";
    // Above 1, so the phase confirms the last step itself, and the host, finding no more steps,
    // finishes it.
    StepReads(1, 1.25f);
    s.Frame();
    EXPECT_EQ(s.host.canFinish, 1) << "no second signal";
    EXPECT_EQ(s.host.done, 1);
    EXPECT_FALSE(phase().HasMoreSteps());
}

TEST_F(PaintingGameplayTest, ConfirmingPastTheLastStepOnlyAdvances) {
    // Called directly, without the host, so no PlayNextStep follows. The index goes 0, 1, 2, 3
    // although there are only two steps, and step 1 is never activated.
    phase().ConfirmCurrentPaint();
    phase().ConfirmCurrentPaint();
    phase().ConfirmCurrentPaint();
    EXPECT_EQ(phase().paintStepIndex(), 3);
    EXPECT_FALSE(phase().FocusNextPainted());
    EXPECT_EQ(phase().paintStepIndex(), 3);
    EXPECT_FALSE(step(1).activated());
}

// The brush follows 0.7 of the drag, in depth too, and the far point stays 10 ahead along the view.
TEST_F(PaintingGameplayTest, TheBrushFollowsSevenTenthsOfTheDrag) {
    s.touchSurface->SetEulerAngles({0, 30, 0});  // a turned surface, so the hit point moves in depth
    s.Frame();
    const Vec3 start = s.brush->node().position();
    // The first frame of a press only sets the point that the drag is measured from. The start was
    // taken before it, so a brush that jumped on the press would fail the distance check below.
    s.PointerAt({0, 0.5f, kTouchDepth}, true);
    const Vec3 firstHit = s.LastTouch();
    s.PointerAt({1, 1, kTouchDepth}, true);
    const Vec3 travel = s.LastTouch() - firstHit;
    ASSERT_GT(std::abs(travel.z), 0.1f);
    EXPECT_NEAR(glm::distance(s.brush->node().position(), start + 0.7f * travel), 0, 1e-3f);
    EXPECT_NEAR(glm::distance(phase().secondPoint->position(), s.brush->node().position() + 10.0f * s.camera->node().forward()), 0, 1e-3f);
}

TEST_F(PaintingGameplayTest, TheBrushPaintsOnlyWhileTheFingerIsDown) {
    // In front of the centre of part 0, which spans x from -2 to -1. The later drag of 0.2 moves
    // the brush by 0.14, so it stays over that part.
    s.brush->node().SetPosition({-1.5f, 0.5f, -3});
    s.PointerAt({0, 0.5f, kTouchDepth}, false);
    EXPECT_EQ(step(0).paintedParts[0]->GetCompletion(), 0);
    s.PointerAt({0, 0.5f, kTouchDepth}, true);
    s.PointerAt({0.2f, 0.5f, kTouchDepth}, true);
    const float painted = step(0).paintedParts[0]->GetCompletion();
    EXPECT_GT(painted, 0);
    // The pointer keeps moving after the release, so this also shows that hovering adds no paint.
    s.PointerAt({0.4f, 0.5f, kTouchDepth}, false);
    s.PointerAt({0.6f, 0.5f, kTouchDepth}, false);
    EXPECT_EQ(step(0).paintedParts[0]->GetCompletion(), painted);
}

TEST_F(PaintingGameplayTest, TheBrushDoesNotPaintWhileItTravels) {
    s.host.ConfirmDone();
    s.host.ConfirmDone();  // past step 1: the phase ends and the brush goes away
    const float before = step(1).GetCompletion();
    s.PointerAt({0, 0.5f, kTouchDepth}, true);
    s.PointerAt({0.2f, 0.5f, kTouchDepth}, true);
    EXPECT_EQ(step(1).GetCompletion(), before);
}

class OneStepPaintingTest : public PaintingGameplayTest {
protected:
    // With a single step, the first confirmation is also the last, so ConfirmDone goes straight to
    // OnFinished.
    OneStepPaintingTest() : PaintingGameplayTest(1) {}
};

TEST_F(OneStepPaintingTest, ItsConfirmationEndsThePhaseAndTheCameraGoesBack) {
    s.host.ConfirmDone();
    EXPECT_EQ(s.host.done, 1);
    EXPECT_FALSE(s.brush->Controllable());
    // The step had moved the camera from z = -10 to -9, so reaching startCam again is a real move.
    s.Seconds(1.1f);
    EXPECT_NEAR(glm::distance(s.camera->node().position(), s.startCam->position()), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(s.brush->node().position(), s.brush->outOfScreenPos->position()), 0, 1e-4f);
}

}  // namespace
}  // namespace chiselry
