/*
 * Drives the spray phase over two weighted parts and checks the can's movement, the jet and the
 * moment the phase ends. Pointer tests run whole frames, where the driver hands over input before
 * it reads the factor. Factor and log tests call GetCompletionFactor directly instead, so each
 * call is exactly one reading. That call has effects: it logs, may signal the host and may confirm
 * the phase, so extra reads would change the counts.
 */
#include "colouring/spraying_gameplay.h"

#include <gtest/gtest.h>

#include "colouring/colouring_scene.h"
#include "screens/aimer.h"

namespace chiselry {
namespace {

using colourtest::ColouringScene;
using colourtest::kTouchDepth;

// Searching backwards from position 0 can match only at the start of a line, so rfind works as a
// prefix test without scanning the rest. The comparison adds 1 or 0.
int LinesStartingWith(const MemoryLogSink& log, const std::string& prefix) {
    int n = 0;
    for (const auto& e : log.entries) n += e.line.rfind(prefix, 0) == 0;
    return n;
}

// A piece of two sprayed parts, weights 1 and 3, the phase active and the can arrived.
class SprayingGameplayTest : public ::testing::Test {
protected:
    SprayingGameplayTest() {
        s.AddPart(-1);
        // Unequal weights make a weighted mean differ from a plain one.
        s.AddPart(1).inSprayTotalWeight = 3;
        s.model->sprayedParts = s.parts;
        s.model->settings.sprayColor = {0.2f, 0.7f, 0.3f, 1};
        s.BuildSpraying();
        s.Start();
        phase().Activate();
        // The can ignores the pointer until it arrives, so the tests start after its move. The log
        // is then cleared, leaving only lines written by the test itself.
        s.Seconds(1.1f);
        s.log.Clear();
    }
    SprayingGameplay& phase() { return *s.spraying; }
    Node& can() { return s.spray->node(); }
    // Both parts fully painted, then read as `factor`.
    void SetFactor(float factor) {
        // This changes only the coverage setting, so PaintBoth must come first: a part without
        // paint reads 0 whatever the setting. The factor is a divisor and must be above zero.
        for (const Ref<PaintedPart>& p : s.parts) ColouringScene::SetReading(*p, factor);
    }
    void PaintBoth() {
        for (const Ref<PaintedPart>& p : s.parts) ColouringScene::PaintAll(*p);
    }
    ColouringScene s;
};

TEST_F(SprayingGameplayTest, ActivationSpinsThePieceArmsItsPartsAndColoursTheCan) {
    EXPECT_TRUE(s.model->spinning());
    for (const Ref<PaintedPart>& p : s.parts) EXPECT_TRUE(p->paintingSet().counter);
    EXPECT_EQ(s.spray->particles->startColor, s.model->settings.sprayColor);
    EXPECT_EQ(s.spray->paintSphere->color, s.model->settings.sprayColor);
    EXPECT_EQ(s.spray->rend->materials[2]->color, s.model->settings.sprayColor);
    EXPECT_TRUE(s.spray->Controllable());
    EXPECT_EQ(phase().GetCompletionFactor(), 0);
}

TEST_F(SprayingGameplayTest, TheFactorIsTheWeightedMeanOfTheParts) {
    ColouringScene::PaintAll(*s.parts[1]);  // weight 3 of 4, reading 2
    // (1 * 0 + 3 * 2) / 4 = 1.5. The model is asked directly and no frame is run, so the phase
    // doesn't see a factor above 1 and confirm.
    EXPECT_FLOAT_EQ(s.model->GetSprayedFactor(), 1.5f);
}

// The can follows twice the drag, sideways and up and down only, inside x -3..3 and y 1..6.
struct DragCase {
    const char* name;
    Vec3 to;        // on the touch surface, from (0, 3)
    Vec2 expected;  // the can's x and y
};
class SprayDragTest : public SprayingGameplayTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(SprayDragTest, TheCanStaysInsideItsLimits) {
    const float depth = can().position().z;
    s.PointerAt({0, 3, kTouchDepth}, true);
    EXPECT_NEAR(can().position().x, 0, 1e-4f) << "the press frame does not move the can";
    // Ten small drags rather than one jump, so the limits are applied along the way as well as at
    // the end.
    for (int i = 1; i <= 10; ++i) s.PointerAt(glm::mix(Vec3(0, 3, kTouchDepth), GetParam().to, i / 10.0f), true);
    EXPECT_NEAR(can().position().x, GetParam().expected.x, 1e-2f);
    EXPECT_NEAR(can().position().y, GetParam().expected.y, 1e-2f);
    EXPECT_EQ(can().position().z, depth);
}

// The can starts at (0, 3). Small moves it 2 * 0.5 each way to (1, 4); FarLeftUp would reach x =
// -6 but stops at -3, while y becomes 3 + 2 * 1.4 = 5.8; FarDown would reach y = -3 and stops at
// 1.
INSTANTIATE_TEST_SUITE_P(
    Drags, SprayDragTest,
    ::testing::Values(DragCase{"Small", {0.5f, 3.5f, kTouchDepth}, {1, 4}}, DragCase{"FarRight", {3, 3, kTouchDepth}, {3, 3}},
                      DragCase{"FarLeftUp", {-3, 4.4f, kTouchDepth}, {-3, 5.8f}}, DragCase{"FarDown", {0, 0, kTouchDepth}, {0, 1}},
                      DragCase{"FarUp", {0.2f, 4.5f, kTouchDepth}, {0.4f, 6}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SprayingGameplayTest, APressThatMissesSpraysAndKeepsTheLastTouch) {
    s.PointerAt({0, 3, kTouchDepth}, true);
    s.PointerAt({0, 3, kTouchDepth}, false);
    EXPECT_FALSE(s.spray->particles->isPlaying());
    s.scene.input().SetPointer(true, {1, 1});  // the screen's corner: past the touch surface
    s.Frame();
    EXPECT_TRUE(s.spray->particles->isPlaying());
    EXPECT_NEAR(can().position().y, 3, 1e-4f);
    // The finger is already down, so this hit counts as a drag and not as a new press. It is
    // measured from (0, 3), the touch kept from before the miss.
    s.PointerAt({0.5f, 3.5f, kTouchDepth}, true);  // twice the way from the old touch
    EXPECT_NEAR(can().position().x, 1, 1e-2f);
    EXPECT_NEAR(can().position().y, 4, 1e-2f);
}

TEST_F(SprayingGameplayTest, ThePointerIsIgnoredUntilTheCanArrives) {
    phase().Deactivate();
    s.Frame();
    phase().Activate();  // the can goes back in view from where it is
    // Going away ends control at once, so the press below finds the can on its way out and must
    // not start the jet.
    s.spray->GoAway();
    s.Frame();
    s.PointerAt({0, 3, kTouchDepth}, true);
    EXPECT_FALSE(s.spray->particles->isPlaying());
}

TEST_F(SprayingGameplayTest, ReleasingStopsTheJetAtOnce) {
    s.PointerAt({0, 3, kTouchDepth}, true);
    EXPECT_TRUE(s.spray->particles->isPlaying());
    s.PointerAt({0, 3, kTouchDepth}, false);
    EXPECT_FALSE(s.spray->particles->isPlaying());
    s.PointerAt({0, 3, kTouchDepth}, true);
    // Deactivated with the finger still down and no frame run afterwards, so the phase itself has
    // to stop the jet.
    phase().Deactivate();
    EXPECT_FALSE(s.spray->particles->isPlaying());
}

// The factor seen frame by frame, and what the phase has done by the end.
struct FactorCase {
    const char* name;
    std::vector<float> factors;
    int signals;
    bool confirmed;
};
class SprayFactorTest : public SprayingGameplayTest, public ::testing::WithParamInterface<FactorCase> {};

// Unlike the brush phase, this one confirms at exactly 1, and a factor that leaps from 0.8 or
// below to 1 or more confirms without any signal. Later readings such as 1.1 or 1.5 must not
// confirm again.
TEST_P(SprayFactorTest, SignalsOnceInTheWindowAndConfirmsAtOne) {
    s.parts[1]->inSprayTotalWeight = 1;  // a plain mean, so each factor reads exactly
    PaintBoth();
    for (float f : GetParam().factors) {
        SetFactor(f);
        static_cast<void>(phase().GetCompletionFactor());  // the engine reads it for the bar
    }
    EXPECT_EQ(s.host.canFinish, GetParam().signals);
    EXPECT_EQ(s.host.done, GetParam().confirmed ? 1 : 0);
    EXPECT_EQ(s.host.confirms, GetParam().confirmed ? 1 : 0) << "at most one confirmation";
    if (GetParam().confirmed) {
        // Once confirmed, the phase reports 1 even where the parts still read more, such as 1.5.
        EXPECT_EQ(phase().GetCompletionFactor(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Factors, SprayFactorTest,
    ::testing::Values(FactorCase{"StaysLow", {0.2f, 0.5f, 0.8f, 0.8f}, 0, false},
                      FactorCase{"SignalsOnce", {0.5f, 0.85f, 0.9f, 0.95f}, 1, false},
                      FactorCase{"ConfirmsAtOne", {0.5f, 0.85f, 1.0f, 1.1f}, 1, true},
                      FactorCase{"ConfirmsAboveOne", {0.85f, 1.15f}, 1, true},
                      FactorCase{"JumpsOverTheWindow", {0.5f, 0.8f, 1.25f, 1.5f}, 0, true},
                      FactorCase{"JumpsFarOverTheWindow", {0.1f, 2.0f}, 0, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SprayingGameplayTest, LogsTheFactorUntilTheSignalAndToTheEnd) {
    PaintBoth();
    for (float f : {0.5f, 0.6f, 0.9f, 0.95f}) {
        SetFactor(f);
        static_cast<void>(phase().GetCompletionFactor());  // the engine reads it for the bar
    }
    // The readings 0.5, 0.6 and 0.9 write this line; 0.9 gives the signal, so 0.95 no longer does.
    // The other line is written on all four.
    EXPECT_EQ(LinesStartingWith(s.log, "Current val "), 3);
    EXPECT_EQ(LinesStartingWith(s.log, "SPRAY : "), 4);
}

TEST_F(SprayingGameplayTest, FinishingSendsTheCanAwayAndStopsTheJet) {
    s.PointerAt({0, 3, kTouchDepth}, true);
    // Confirmed in the middle of a press, with no frame run before the checks, so the can and the
    // jet must react within the call.
    s.host.ConfirmDone();
    EXPECT_EQ(s.host.done, 1);
    EXPECT_FALSE(s.spray->Controllable());
    EXPECT_FALSE(s.spray->particles->isPlaying());
    EXPECT_EQ(LinesStartingWith(s.log, "Spraying finished! "), 1);
}

}  // namespace
}  // namespace chiselry
