/*
 * Checks how pointer changes that arrive between frames are handed out one frame at a time.
 * SetPointer and MovePointer feed the input, TakeSnapshot advances it by a frame, and pointer()
 * reads the result. Flags shortens each snapshot to a few letters, so a whole sequence can be
 * compared as one string.
 */
#include "platform/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace chiselry {
namespace {

// "p" pressed, "h" held, "r" released, "-" nothing, one letter group per frame.
std::string Flags(const PointerSnapshot& s) {
    std::string f;
    // A press frame counts as held too and gives "ph"; a release frame is no longer held and gives
    // "r".
    if (s.pressed) f += 'p';
    if (s.held) f += 'h';
    if (s.released) f += 'r';
    return f.empty() ? "-" : f;
}

TEST(InputTest, PressAndReleaseBetweenTwoFramesAreBothSeenOneFrameApart) {
    Input input;
    input.SetPointer(true, {10, 20});
    input.SetPointer(false, {30, 40});
    std::vector<std::string> frames;
    std::vector<Vec2> positions;
    for (int i = 0; i < 3; ++i) {
        input.TakeSnapshot();
        frames.push_back(Flags(input.pointer()));
        positions.push_back(input.pointer().position);
    }
    EXPECT_EQ(frames, (std::vector<std::string>{"ph", "r", "-"}));
    // Each frame reports the position of its own change, not the latest one fed.
    EXPECT_EQ(positions[0], Vec2(10, 20));
    EXPECT_EQ(positions[1], Vec2(30, 40));
}

TEST(InputTest, ClicksFedBetweenFramesPlayBackInOrder) {
    Input input;
    for (int i = 0; i < 3; ++i) {
        input.SetPointer(true, {float(i), 0});
        input.SetPointer(false, {float(i), 0});
    }
    std::string seen;
    // Three clicks make six changes and so need six frames; the seventh shows that nothing is left
    // over.
    for (int i = 0; i < 7; ++i) {
        input.TakeSnapshot();
        seen += Flags(input.pointer()) + " ";
    }
    EXPECT_EQ(seen, "ph r ph r ph r - ");
}

TEST(InputTest, HeldPointerMovesWithoutNewPresses) {
    Input input;
    input.SetPointer(true, {0, 0});
    input.TakeSnapshot();
    std::string seen = Flags(input.pointer());
    for (int i = 1; i <= 3; ++i) {
        input.MovePointer({float(i), float(2 * i)});
        input.MovePointer({float(10 * i), float(20 * i)});  // moves between frames collapse to the last
        input.TakeSnapshot();
        seen += " " + Flags(input.pointer());
        // With i = 2 the moves go to (2, 4) and (20, 40), and only the second is seen.
        EXPECT_EQ(input.pointer().position, Vec2(10 * i, 20 * i));
    }
    input.TakeSnapshot();  // nothing new: still held where it was
    seen += " " + Flags(input.pointer());
    EXPECT_EQ(input.pointer().position, Vec2(30, 60));
    input.MovePointer({5, 5});  // a last move just before the release must not hold the release back
    input.SetPointer(false, {6, 6});
    input.TakeSnapshot();
    seen += " " + Flags(input.pointer());
    EXPECT_EQ(input.pointer().position, Vec2(6, 6));
    input.MovePointer({7, 7});  // hovering after the release
    input.TakeSnapshot();
    seen += " " + Flags(input.pointer());
    EXPECT_EQ(input.pointer().position, Vec2(7, 7));
    EXPECT_EQ(seen, "ph h h h h r -");
}

// 200 changes are fed but only 40 frames are read, so the last click is reached only if older ones
// were dropped. Dropping must take whole clicks, or presses and releases would no longer match.
TEST(InputTest, AFloodOfClicksKeepsTheNewestAndStaysPaired) {
    Input input;
    for (int i = 0; i < 100; ++i) {
        input.SetPointer(true, {float(i), 0});
        input.SetPointer(false, {float(i), 0});
    }
    int presses = 0, releases = 0;
    // Starts at a value that none of the clicks uses.
    float lastX = -1;
    for (int i = 0; i < 40; ++i) {
        input.TakeSnapshot();
        presses += input.pointer().pressed;
        releases += input.pointer().released;
        lastX = input.pointer().position.x;
        // A press and a release must not be merged into one frame, even under load.
        EXPECT_FALSE(input.pointer().pressed && input.pointer().released);
    }
    EXPECT_EQ(presses, releases);
    EXPECT_GT(presses, 0);
    EXPECT_EQ(lastX, 99);
}

}  // namespace
}  // namespace chiselry
