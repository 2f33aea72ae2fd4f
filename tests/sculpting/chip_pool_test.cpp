#include "sculpting/chip_pool.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "sculpting/carving_scene.h"

namespace chiselry::sculpttest {
namespace {

// The chips of one burst of an element of the model, as the burst made them, before their first frame.
std::vector<Node*> BurstOne(CarvingScene& w) {
    std::vector<SingleElement*> elements;
    w.model->node().GetAllInChildren<SingleElement>(elements);
    EXPECT_FALSE(elements.empty());
    if (elements.empty()) return {};
    w.thrown.clear();
    elements.front()->Burst(w.thrown);
    std::vector<Node*> chips;
    for (const Ref<SmallPart>& chip : w.thrown) chips.push_back(&chip->node());
    return chips;
}

// The level's chips are made when it loads; a strike takes them, one that has shrunk away goes back and
// counts as gone, and a later strike throws it again as new: at rest before its push, at its template's
// size (a large one scaled from there, not from the size it vanished at), in the world again, with a
// fresh life.
TEST(ChipPoolTest, AChipThatHasVanishedIsThrownAgainAsNew) {
    CarvingScene w;
    SculptureModel& model = w.Spawn({.sections = {4}});
    ChipPool& pool = ChipPool::Of(model);
    const int made = pool.madeCount();
    EXPECT_GT(made, 0);
    EXPECT_EQ(pool.spareCount(), made);

    // Every draw 0: the same templates and places each time, large chips scaled by 2.5.
    w.scene.random().SetSequence({0});
    const std::vector<Node*> first = BurstOne(w);
    const std::vector<Ref<Node>> firstRefs(first.begin(), first.end());
    const std::vector<Ref<SmallPart>> firstParts = w.thrown;
    const Vec3 templateScale = first.back()->localScale();  // the last chip is a small one
    EXPECT_EQ(pool.spareCount(), made - static_cast<int>(first.size()));
    w.Seconds(5.5f);  // every life 5 s: stopped, shrunk and back in the pool
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_FALSE(firstRefs[i]) << i;
        EXPECT_FALSE(firstParts[i]) << i;
    }
    EXPECT_EQ(pool.spareCount(), made);
    EXPECT_TRUE(w.chips().empty());

    w.Seconds(0.5f);
    const std::vector<Node*> again = BurstOne(w);
    ASSERT_EQ(again.size(), first.size());
    EXPECT_EQ(pool.madeCount(), made);  // nothing new was made
    for (size_t i = 0; i < again.size(); ++i) {
        SCOPED_TRACE(i);
        Node& chip = *again[i];
        EXPECT_TRUE(chip.activeInHierarchy());
        EXPECT_EQ(chip.parent(), nullptr);
        const bool large = i < again.size() / 2;
        EXPECT_EQ(chip.localScale(), large ? templateScale * 2.5f : templateScale);
        RigidBody* body = chip.Get<RigidBody>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->isActiveAndEnabled());
        EXPECT_EQ(body->velocity(), Vec3(0));  // its push acts over the next step
        EXPECT_EQ(body->angularVelocity(), Vec3(0));
        ASSERT_NE(chip.Get<Collider>(), nullptr);
        EXPECT_TRUE(chip.Get<Collider>()->isActiveAndEnabled());
    }
    const std::vector<Ref<Node>> againRefs(again.begin(), again.end());
    w.Seconds(1);
    for (size_t i = 0; i < again.size(); ++i) {
        ASSERT_TRUE(againRefs[i]) << i;
        EXPECT_GT(again[i]->position().z, first[i]->position().z - 100);  // flying, not NaN
        EXPECT_LT(again[i]->Get<RigidBody>()->velocity().z, 0) << i;  // thrown back, toward the viewer
    }
    w.Seconds(3.5f);  // 4.5 s into the new life: still flying, full size
    for (size_t i = 0; i < again.size(); ++i) {
        ASSERT_TRUE(againRefs[i]) << i;
        EXPECT_NE(again[i]->localScale(), Vec3(0)) << i;
        EXPECT_TRUE(again[i]->Get<RigidBody>()->isActiveAndEnabled()) << i;
    }
    w.Seconds(1);
    for (const Ref<Node>& chip : againRefs) EXPECT_FALSE(chip);
    EXPECT_EQ(w.errors(), 0);
}

// Carving a whole model throws every chip from the pool made at load, and none is left in the scene.
TEST(ChipPoolTest, CarvingAModelTakesEveryChipFromThePool) {
    CarvingScene w;
    SculptureModel& model = w.Spawn({.sections = {6, 6}});
    ChipPool& pool = ChipPool::Of(model);
    const int made = pool.madeCount();
    EXPECT_EQ(w.CarveAll(), 12);
    EXPECT_EQ(pool.madeCount(), made);
    w.Seconds(1);
    EXPECT_TRUE(w.chips().empty());
    EXPECT_EQ(pool.spareCount(), made);
}

// The pool goes with its model (the next level's model replaces it); chips still flying then vanish and
// are destroyed, as chips without a pool are.
TEST(ChipPoolTest, ChipsFlyingWhenThePoolGoesAreDestroyedWhenTheyVanish) {
    CarvingScene w;
    SculptureModel& model = w.Spawn({.sections = {3}});
    const Ref<ChipPool> pool = &ChipPool::Of(model);
    const std::vector<Node*> chips = BurstOne(w);
    const std::vector<Ref<Node>> refs(chips.begin(), chips.end());
    w.Seconds(1);
    w.scene.Destroy(pool->node());
    w.scene.RunFrame(kDt);
    EXPECT_FALSE(pool);
    for (const Ref<Node>& chip : refs) EXPECT_TRUE(chip);
    w.Seconds(8.5f);
    for (const Ref<Node>& chip : refs) EXPECT_FALSE(chip);
    EXPECT_TRUE(w.chips().empty());
    EXPECT_EQ(w.errors(), 0);
}

}  // namespace
}  // namespace chiselry::sculpttest
