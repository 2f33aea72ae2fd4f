#include "sculpting/small_part.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/physics/rigid_body.h"
#include "sculpting/carving_scene.h"

namespace chiselry::sculpttest {
namespace {

std::vector<Ref<Node>> Burst(CarvingScene& w) {
    w.Spawn({.sections = {1}});
    w.focused()->Burst(w.thrown);
    const std::vector<Node*> chips = w.chips();
    return {chips.begin(), chips.end()};
}

int Alive(const std::vector<Ref<Node>>& chips) {
    int n = 0;
    for (const Ref<Node>& c : chips) n += static_cast<bool>(c);
    return n;
}

// With every draw 0 a chip lives exactly baseTime; its life starts on its first frame, here half a second
// after the strike.
TEST(SmallPartTest, AChipsLifeRunsFromItsFirstFrame) {
    CarvingScene w;
    w.scene.random().SetSequence({0});
    const std::vector<Ref<Node>> chips = Burst(w);
    const Vec3 fullScale = chips.front()->localScale();
    w.scene.RunFrame(0.5f);  // the chips' first frame

    w.Seconds(4.9f);
    for (const Ref<Node>& c : chips) {
        ASSERT_TRUE(c);
        EXPECT_NE(c->Get<RigidBody>(), nullptr);
    }
    EXPECT_EQ(chips.front()->localScale(), fullScale);

    w.Seconds(0.15f);  // 5.05 s: stopped and shrinking
    std::vector<Vec3> stoppedAt;
    for (const Ref<Node>& c : chips) {
        ASSERT_TRUE(c);
        const RigidBody* body = c->Get<RigidBody>();
        EXPECT_TRUE(!body || !body->isActiveAndEnabled());  // out of the physics: stopped where it is
        stoppedAt.push_back(c->position());
    }
    EXPECT_LT(chips.front()->localScale().x, fullScale.x);
    w.Seconds(0.2f);  // 5.25 s: still shrinking, where it stopped
    for (size_t i = 0; i < chips.size(); ++i) {
        ASSERT_TRUE(chips[i]);
        EXPECT_EQ(chips[i]->position(), stoppedAt[i]);
    }
    w.Seconds(0.25f);
    EXPECT_EQ(Alive(chips), 0);
}

TEST(SmallPartTest, ChipsLiveFiveToEightSeconds) {
    CarvingScene w;
    const std::vector<Ref<Node>> chips = Burst(w);
    w.scene.RunFrame(kDt);  // first frame
    w.Seconds(4.95f);
    EXPECT_EQ(Alive(chips), static_cast<int>(chips.size()));
    w.Seconds(3.5f);  // 8.45 s: the longest life and the 0.4 s of vanishing are over
    EXPECT_EQ(Alive(chips), 0);
}

}  // namespace
}  // namespace chiselry::sculpttest
