/*
 * Moves a tool in and out of view and checks when it can be controlled. The spray can stands in
 * for tools in general, and its phase is never activated, so only the tests' own calls move it.
 * Control is gained on arrival and lost as soon as GoAway is called.
 */
#include "colouring/tool.h"

#include <gtest/gtest.h>

#include "colouring/colouring_scene.h"

namespace chiselry {
namespace {

using colourtest::ColouringScene;
using colourtest::kDt;

class ToolTest : public ::testing::Test {
protected:
    ToolTest() {
        s.BuildSpraying();
        target = &colourtest::Place(s.root, "target", {1, 2, -4}, {10, 30, 5});
        s.Start();
    }
    Tool& tool() { return *s.spray; }
    ColouringScene s;
    Ref<Node> target;
};

TEST_F(ToolTest, RestsOutOfViewUntilAMove) {
    EXPECT_EQ(tool().node().position(), tool().outOfScreenPos->position());
    EXPECT_FALSE(tool().Controllable());
}

// Either move into view: not controllable on the way, controllable on arrival; going away never is.
struct MoveCase {
    const char* name;
    bool toNode;
};
class ToolMoveTest : public ToolTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(ToolMoveTest, ControllableOnlyOnceArrived) {
    // Moving to the default place leaves the rotation alone, while moving to a node takes on that
    // node's rotation.
    const Quat before = tool().node().rotation();
    if (GetParam().toNode)
        tool().MoveIntoView(*target);
    else
        tool().MoveIntoView();
    const Vec3 goal = GetParam().toNode ? target->position() : tool().defOnScreenPos->position();
    EXPECT_FALSE(tool().Controllable());
    // Stops three frames short of arrival; the four frames that follow end one frame past it,
    // which leaves room for rounding in the frame count.
    s.Seconds(tool().moveInDuration - 3 * kDt);
    EXPECT_FALSE(tool().Controllable());
    s.Seconds(4 * kDt);
    EXPECT_TRUE(tool().Controllable());
    EXPECT_NEAR(glm::distance(tool().node().position(), goal), 0, 1e-4f);
    const Quat expected = GetParam().toNode ? target->rotation() : before;
    EXPECT_NEAR(AngleBetween(tool().node().rotation(), expected), 0, 0.05f);

    tool().GoAway();
    EXPECT_FALSE(tool().Controllable());
    s.Seconds(tool().moveOutDuration + 0.1f);
    EXPECT_FALSE(tool().Controllable());
    EXPECT_NEAR(glm::distance(tool().node().position(), tool().outOfScreenPos->position()), 0, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Moves, ToolMoveTest, ::testing::Values(MoveCase{"ToDefault", false}, MoveCase{"ToNode", true}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace chiselry
