/*
 * Checks that a section gives out its elements one by one at randomly drawn positions and then
 * reports that it has none left.
 */
#include "sculpting/block_section.h"

#include <gtest/gtest.h>

#include "sculpting/carving_scene.h"

namespace chiselry::sculpttest {
namespace {

TEST(SculpedTrunkTest, HandsOutEveryEntryOnceAtTheDrawnIndexThenNone) {
    CarvingScene w;
    SculptureModel& model = w.Spawn({.sections = {3}});
    BlockSection& trunk = *model.trunks[0];
    // Copies taken first, because RemoveRandom takes entries out of the list.
    const Ref<SingleElement> e0 = trunk.elements[0], e1 = trunk.elements[1], e2 = trunk.elements[2];
    // Each draw picks the last entry left, so the result doesn't depend on how the list closes a
    // gap.
    w.scene.random().SetSequence({0.99f, 0.5f, 0});

    EXPECT_EQ(trunk.RemoveRandom(), e2);  // trunc(0.99 * 3)
    EXPECT_EQ(trunk.RemoveRandom(), e1);  // trunc(0.5 * 2)
    EXPECT_TRUE(trunk.HasMoreElements());
    EXPECT_EQ(trunk.RemoveRandom(), e0);
    // Handed out, not yet struck: the section has nothing more to give.
    EXPECT_TRUE(e0);
    EXPECT_FALSE(trunk.HasMoreElements());
    EXPECT_FALSE(trunk.RemoveRandom());
    EXPECT_TRUE(trunk.elements.empty());
}

}  // namespace
}  // namespace chiselry::sculpttest
