/*
 * Draws every element out of a section of blocks with a scripted random sequence and checks the
 * order, then checks that the section reports itself empty.
 */
#include "level/block_section.h"

#include <gtest/gtest.h>

#include "platform/scene.h"
#include "sculpting/single_element.h"

namespace chiselry {
namespace {

TEST(BlockSectionTest, HandsOutEveryEntryOnceAtTheDrawnIndexThenNone) {
    Scene scene;
    BlockSection& section = scene.CreateNode("section").Add<BlockSection>();
    std::vector<Ref<SingleElement>> made;
    for (const char* name : {"e0", "e1", "e2"}) made.emplace_back(&section.node().AddChild(name).Add<SingleElement>());
    section.elements = made;
    // Each value picks the last entry left, so the others keep their index whether removal shifts
    // or swaps.
    scene.random().SetSequence({0.99f, 0.5f, 0});

    EXPECT_EQ(section.RemoveRandom(), made[2]);  // trunc(0.99 * 3)
    EXPECT_EQ(section.RemoveRandom(), made[1]);  // trunc(0.5 * 2)
    EXPECT_TRUE(section.HasMoreElements());
    EXPECT_EQ(section.RemoveRandom(), made[0]);
    // Handed out, not yet struck: the section has nothing more to give.
    EXPECT_TRUE(made[0]);
    EXPECT_FALSE(section.HasMoreElements());
    // A draw from an empty section gives an empty reference.
    EXPECT_FALSE(section.RemoveRandom());
    EXPECT_TRUE(section.elements.empty());
}

}  // namespace
}  // namespace chiselry
