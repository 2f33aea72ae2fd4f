#include "level/camera_mover.h"

#include <gtest/gtest.h>

#include "platform/scene.h"
#include "platform/tween.h"

namespace chiselry {
namespace {

constexpr float kDt = 1 / 60.0f;

class MovedCameraTest : public ::testing::Test {
protected:
    MovedCameraTest() {
        a.SetPosition({0, 1, -10});
        a.SetEulerAngles({10, 0, 0});
        b.SetPosition({6, 3, -4});
        b.SetEulerAngles({30, 90, 0});
    }
    void Seconds(float s) {
        for (int i = 0, n = static_cast<int>(s / kDt + 0.5f); i < n; ++i) scene.RunFrame(kDt);
    }
    void ExpectOn(const Node& viewpoint) const {
        const Vec3 p = camera.node().position();
        EXPECT_NEAR(glm::distance(p, viewpoint.position()), 0, 1e-3f) << p.x << " " << p.y << " " << p.z;
        EXPECT_NEAR(AngleBetween(camera.node().rotation(), viewpoint.rotation()), 0, 0.05f);
    }

    Scene scene;
    CameraMover& camera = scene.CreateNode("view").Add<CameraMover>();
    Node& a = scene.CreateNode("a");
    Node& b = scene.CreateNode("b");
};

// The phases put the camera on one viewpoint and glide to the next in the same frame.
TEST_F(MovedCameraTest, GlidesFromTheSetOnPoseToTheTarget) {
    camera.node().SetPosition({50, 50, 50});
    camera.SetOn(a);
    camera.MoveTo(b, 2, 0, Ease::Linear);
    ExpectOn(a);

    Seconds(1);
    EXPECT_NEAR(glm::distance(camera.node().position(), (a.position() + b.position()) * 0.5f), 0, 1e-3f);
    Seconds(1.1f);
    ExpectOn(b);
}

TEST_F(MovedCameraTest, ADelayedMoveWaitsBeforeItGlides) {
    camera.SetOn(a);
    camera.MoveTo(b, 1, 0.5f, Ease::Linear);
    Seconds(0.45f);
    ExpectOn(a);
    Seconds(0.55f);  // half-way at 1 s
    EXPECT_NEAR(glm::distance(camera.node().position(), (a.position() + b.position()) * 0.5f), 0, 0.2f);
    Seconds(0.6f);
    ExpectOn(b);
}

// Moves are not kept: a later one does not stop an earlier one, and both write the pose each frame.
TEST_F(MovedCameraTest, ALaterMoveRunsAlongsideAnEarlierOne) {
    camera.SetOn(a);
    camera.MoveTo(b, 1, 0, Ease::Linear);
    camera.MoveTo(a, 1, 0, Ease::Linear);
    EXPECT_EQ(scene.tweens().activeCount(), 4);
    Seconds(0.5f);
    EXPECT_EQ(scene.tweens().activeCount(), 4);
    Seconds(0.6f);
    EXPECT_EQ(scene.tweens().activeCount(), 0);
    ExpectOn(a);  // the later move is applied last
}

}  // namespace
}  // namespace chiselry
