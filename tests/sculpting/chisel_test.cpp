#include "sculpting/chisel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/node.h"
#include "platform/scene.h"

namespace chiselry {
namespace {

constexpr float kDt = 1 / 60.0f;

// The chisel's own motion: steering, travel, leaving. Strikes need a model and the phase, and are
// exercised with them.
class ChiselTest : public ::testing::Test {
protected:
    ChiselTest() {
        chisel.aimPos = &chisel.node().AddChild("aim");
        chisel.aimPos->SetLocalPosition({0, 0, 0.4f});
        rest.SetPosition({1.5f, 3, -2});
        rest.SetEulerAngles({0, 10, 0});
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.RunFrame(kDt);
    }
    void Seconds(float s) { Frames(static_cast<int>(std::lround(s / kDt))); }
    [[nodiscard]] float yaw() const { return DeltaAngle(0, chisel.node().eulerAngles().y); }
    void ExpectAt(Vec3 p) const {
        const Vec3 at = chisel.node().position();
        EXPECT_NEAR(glm::distance(at, p), 0, 1e-3f) << at.x << " " << at.y << " " << at.z;
    }

    Scene scene;
    Chisel& chisel = scene.CreateNode("chisel").Add<Chisel>();
    Node& rest = scene.CreateNode("rest");
};

TEST_F(ChiselTest, SteersItsYawAfterTheSideOfXItStandsOn) {
    struct Case {
        float x;
        float yaw;  // degrees
    };
    const Case cases[] = {
        {1, -45}, {-2.7f, 90}, {0, -22.5f}, {0.3f, -22.5f}, {-0.3f, 22.5f}, {-1, 45}, {2, -90}, {5, -90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        chisel.node().SetPosition({c.x, 2, -2.5f});
        chisel.node().SetEulerAngles({10, 0, 0});
        chisel.StartSteering();
        scene.RunFrame(1);  // a frame long enough to reach the target at once
        EXPECT_NEAR(yaw(), c.yaw, 0.05f);
        EXPECT_NEAR(chisel.node().eulerAngles().x, 10, 0.05f);  // the pitch is kept
    }
}

TEST_F(ChiselTest, SteersOnlyOnceAnElementIsFocused) {
    chisel.node().SetPosition({1, 2, -2.5f});
    Seconds(1);
    EXPECT_NEAR(yaw(), 0, 1e-3f);

    chisel.StartSteering();
    scene.RunFrame(kDt);
    // One frame covers 5 * dt of the way to -45 degrees.
    EXPECT_NEAR(yaw(), -45 * 5 * kDt, 0.05f);
}

TEST_F(ChiselTest, TravelsToARestingNodeBusyAndWithoutSteering) {
    chisel.node().SetPosition({-1, 2, -2.5f});
    chisel.StartSteering();
    chisel.MoveTo(rest, 1);
    EXPECT_TRUE(chisel.IsHitting());
    Frames(59);
    EXPECT_TRUE(chisel.IsHitting());
    Frames(1);
    EXPECT_FALSE(chisel.IsHitting());
    ExpectAt(rest.position());
    // The travel's rotation, untouched by steering.
    EXPECT_NEAR(AngleBetween(chisel.node().rotation(), rest.rotation()), 0, 0.05f);

    // Free again, it steers towards the yaw of x = 1.5.
    scene.RunFrame(1);
    EXPECT_NEAR(yaw(), -67.5f, 0.05f);
}

TEST_F(ChiselTest, GoesAwayFifteenUnitsUpOverOneSecond) {
    const Vec3 start{0.5f, 2, -2.5f};
    chisel.node().SetPosition(start);
    chisel.GoAway();
    Seconds(0.5f);
    const float y = chisel.node().position().y;
    EXPECT_GT(y, start.y + 1);
    EXPECT_LT(y, start.y + 14);
    Seconds(0.52f);
    ExpectAt(start + Vec3(0, 15, 0));
    EXPECT_FALSE(chisel.IsHitting());
}

TEST_F(ChiselTest, DefaultPoseGivesTheResetRotationAndTheAimPointsRest) {
    const Vec3 start{0, 2, -2.5f};
    chisel.node().SetPosition(start);
    chisel.SetDefaultPosition(rest);
    chisel.ResetRotation();
    Seconds(0.2f);
    EXPECT_GT(AngleBetween(chisel.node().rotation(), rest.rotation()), 0.5f);
    Seconds(0.12f);
    EXPECT_NEAR(AngleBetween(chisel.node().rotation(), rest.rotation()), 0, 0.05f);
    ExpectAt(start);  // only the rotation resets

    // Knocked off its rest, the aim point glides back to it in the chisel's own frame.
    chisel.aimPos->SetLocalPosition({1, 1, 1});
    scene.RunFrame(kDt);
    const Vec3 after = chisel.aimPos->localPosition();
    EXPECT_NEAR(glm::distance(after, Vec3(1) + (Vec3(0, 0, 0.4f) - Vec3(1)) * (3 * kDt)), 0, 1e-4f);
    Seconds(4);
    EXPECT_NEAR(glm::distance(chisel.aimPos->localPosition(), Vec3(0, 0, 0.4f)), 0, 1e-3f);
}

}  // namespace
}  // namespace chiselry
