#include "content/waving_arm.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/animator.h"
#include "platform/node.h"
#include "platform/scene.h"

namespace chiselry {
namespace {

constexpr float kDt = 1 / 60.0f;

// A figure with its animator and an arm hanging at a slight tilt of its own, the way a set-up may leave it.
class WavingArmTest : public ::testing::Test {
protected:
    WavingArmTest() {
        animator.AddBool("wave");
        armNode.SetLocalEulerAngles(kHanging);
        arm.animator = &animator;
    }
    void Run(float seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kDt)); i < n; ++i) scene.RunFrame(kDt);
    }
    // How far the arm stands from its hanging pose, in degrees.
    [[nodiscard]] float DegreesFromHanging() const {
        const Quat off = glm::inverse(EulerToQuat(kHanging)) * armNode.localRotation();
        return glm::degrees(2 * std::acos(std::min(1.0f, std::abs(off.w))));
    }

    static constexpr Vec3 kHanging{0, 0, 5};
    Scene scene;
    Node& figure = scene.CreateNode("Bidder");
    Animator& animator = figure.Add<Animator>();
    Node& armNode = scene.CreateNode("WaveArm", &figure);
    WavingArm& arm = armNode.Add<WavingArm>();
};

TEST_F(WavingArmTest, HangsStillUntilTheFigureWaves) {
    Run(1);
    EXPECT_NEAR(DegreesFromHanging(), 0, 1e-3f);
    EXPECT_EQ(arm.raised(), 0);
}

TEST_F(WavingArmTest, EasesUpSwingsWhileRaisedAndEasesBackDown) {
    animator.SetBool("wave", true);
    scene.RunFrame(kDt);
    const float firstFrame = DegreesFromHanging();
    EXPECT_GT(firstFrame, 0);
    EXPECT_LT(firstFrame, 20) << "the arm rises over time, it does not jump";

    Run(arm.riseTime);
    EXPECT_FLOAT_EQ(arm.raised(), 1);
    // Raised, the arm swings about 160° either way; over a whole swing it passes through both ends.
    float lowest = 360, highest = 0;
    for (int i = 0; i < 30; ++i) {
        scene.RunFrame(kDt);
        const float d = DegreesFromHanging();
        lowest = std::min(lowest, d);
        highest = std::max(highest, d);
    }
    EXPECT_NEAR(lowest, 160 - arm.swingDegrees, 3);
    EXPECT_NEAR(highest, 160 + arm.swingDegrees, 3);

    animator.SetBool("wave", false);
    scene.RunFrame(kDt);
    EXPECT_GT(DegreesFromHanging(), 100) << "it lowers over time too";
    Run(arm.riseTime);
    EXPECT_EQ(arm.raised(), 0);
    EXPECT_NEAR(DegreesFromHanging(), 0, 1e-2f) << "back where it hung";
}

TEST_F(WavingArmTest, AShortWaveTurnsBackFromWhereTheArmIs) {
    animator.SetBool("wave", true);
    Run(0.1f);  // half way up
    const float halfWay = arm.raised();
    EXPECT_GT(halfWay, 0.2f);
    EXPECT_LT(halfWay, 0.8f);
    animator.SetBool("wave", false);
    scene.RunFrame(kDt);
    EXPECT_LT(arm.raised(), halfWay);
    EXPECT_GT(arm.raised(), halfWay - 0.2f) << "no jump down";
    Run(0.2f);
    EXPECT_EQ(arm.raised(), 0);
}

}  // namespace
}  // namespace chiselry
