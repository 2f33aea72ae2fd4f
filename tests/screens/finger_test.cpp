/*
 * Checks that the finger runs along its path nodes again and again, can be held in place, and
 * copes with having no path. The fixture places the nodes, starts the interface and then shows the
 * finger, while each test starts the movement itself and samples the position as frames pass.
 */
#include "screens/finger.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/rect_transform.h"
#include "screens/hud_test_scene.h"

namespace chiselry {
namespace {

using hudtest::HudScene;

// The interface's finger on the path (0, 0) -> (100, 50) -> (200, 0), two seconds a pass.
class FingerTest : public ::testing::Test {
protected:
    FingerTest() {
        const Vec2 path[] = {{0, 0}, {100, 50}, {200, 0}};
        EXPECT_EQ(finger.pathPoses.size(), 3u);
        // Bounded by both sizes, so a path of another length fails the check above without reading
        // outside the array.
        for (size_t i = 0; i < finger.pathPoses.size() && i < 3; ++i)
            finger.pathPoses[i]->Get<RectTransform>()->anchoredPosition = path[i];
        hud.Start();
        finger.Show();
    }
    [[nodiscard]] Vec2 at() const { return Vec2(finger.finger->localPosition()); }

    HudScene hud;
    Finger& finger = *hud.finger;
};

TEST_F(FingerTest, RunsThePathPassAfterPassWithItsRectangleFollowing) {
    finger.StartFinger();
    EXPECT_EQ(finger.Points(), (std::vector<Vec3>{{0, 0, 0}, {100, 50, 0}, {200, 0, 0}}));
    hud.Seconds(1);
    // The finger covers about 100 units a second across, so 15 units allow for roughly 0.15
    // seconds of easing or frame timing.
    EXPECT_NEAR(at().x, 100, 15);
    EXPECT_NEAR(at().y, 50, 5);
    hud.Seconds(1);
    hud.Frames(1);
    EXPECT_NEAR(at().x, 200, 15);
    EXPECT_EQ(finger.finger->Get<RectTransform>()->anchoredPosition, at());

    // The next pass goes from the end back through the first point.
    float closest = 1e9f;
    // 120 frames are two seconds, one whole pass. The nearest sample counts because a frame seldom
    // lands exactly on the point.
    for (int frame = 0; frame < 120; ++frame) {
        hud.Frames(1);
        closest = std::min(closest, glm::length(at()));
    }
    EXPECT_LT(closest, 10);
    EXPECT_TRUE(finger.tw.active());
}

TEST_F(FingerTest, StopHoldsTheFingerWhereItIs) {
    finger.StartFinger();
    finger.StartFinger();  // a restart leaves one pass running, so one Stop holds it
    hud.Seconds(0.5f);
    finger.Stop();
    const Vec2 stopped = at();
    // Longer than a whole pass, so a movement that was still running would show.
    hud.Seconds(3);
    EXPECT_EQ(at(), stopped);
}

TEST_F(FingerTest, WithoutPathNodesItIsReportedAndStaysStill) {
    uitest::UIScene ui;
    ui.AddMaster();
    auto& lone = ui.AddRect(ui.root, "Lone").Add<Finger>();
    // The picture is set and the path is left empty, so only the missing path can cause the
    // report.
    lone.finger = &ui.AddRect(ui.root, "Picture", {5, 5});
    ui.Start();
    lone.StartFinger();
    EXPECT_TRUE(ui.log.Contains("Finger Lone has no path nodes"));
    EXPECT_FALSE(lone.tw.active());
}

}  // namespace
}  // namespace chiselry
