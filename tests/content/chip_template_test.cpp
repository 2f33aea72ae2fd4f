#include "content/chip_template.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/node.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene.h"

namespace chiselry {
namespace {

constexpr float kDt = 1 / 60.0f;
constexpr float kChip = 0.2f;

// A floor with its top at y = 0 and a ledge standing on it, as the workshop's floor and a block's element.
class ChipTemplateTest : public ::testing::Test {
protected:
    ChipTemplateTest() {
        LetChipsPassThroughEachOther(scene.physics());
        Node& floor = scene.CreateNode("floor");
        floor.SetPosition({0, -0.5f, 0});
        floor.Add<BoxCollider>().size = {20, 1, 20};
        Node& ledge = scene.CreateNode("ledge");
        ledge.SetPosition({3, 0.5f, 0});  // top at y = 1
        ledge.layer = 10;
        ledge.Add<BoxCollider>().size = {1, 1, 1};
    }
    Node& Drop(Vec3 at) { return chip->Instantiate(scene, at, kIdentity); }
    void Run(float seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kDt)); i < n; ++i) scene.RunFrame(kDt);
    }

    Scene scene;
    TemplateRef chip = MakeChipTemplate({.name = "chip", .size = Vec3(kChip), .mass = 0.2f});
};

TEST_F(ChipTemplateTest, AChipIsABoxThatFliesOnTheChipsLayer) {
    Node& c = Drop({0, 1, 0});
    EXPECT_EQ(c.layer, kChipLayer);
    ASSERT_NE(c.Get<MeshRenderer>(), nullptr);
    ASSERT_NE(c.Get<BoxCollider>(), nullptr);
    EXPECT_EQ(c.Get<BoxCollider>()->size, Vec3(kChip));
    ASSERT_NE(c.Get<RigidBody>(), nullptr);
    EXPECT_FLOAT_EQ(c.Get<RigidBody>()->mass, 0.2f);
    EXPECT_TRUE(scene.physics().GetIgnoreLayerCollision(kChipLayer, kChipLayer));
    EXPECT_FALSE(scene.physics().GetIgnoreLayerCollision(kChipLayer, 0));
    EXPECT_FALSE(scene.physics().GetIgnoreLayerCollision(kChipLayer, 10));
}

// Chips dropped in a column pass through each other and all settle on what is under them: the floor, or
// an element of the block; none rests on another chip.
TEST_F(ChipTemplateTest, ChipsPassThroughEachOtherAndSettleOnTheFloorAndTheBlock) {
    struct Column {
        const char* name;
        Vec3 at;
        float restingY;  // of each chip's centre
    };
    const Column columns[] = {
        {"over the floor", {0, 1, 0}, 0.5f * kChip},
        {"over the block", {3, 2, 0}, 1 + 0.5f * kChip},
    };
    for (const Column& column : columns) {
        SCOPED_TRACE(column.name);
        std::vector<Node*> chips;
        for (int i = 0; i < 4; ++i) chips.push_back(&Drop(column.at + Vec3(0, 0.15f * static_cast<float>(i), 0)));
        Run(4);
        for (Node* c : chips) {
            EXPECT_NEAR(c->position().y, column.restingY, 0.03f);
            EXPECT_LT(glm::length(c->Get<RigidBody>()->velocity()), 0.05f);
        }
        for (Node* c : chips) scene.Destroy(*c);
        scene.RunFrame(kDt);
    }
}

// A chip asleep on an element falls to the floor when the element is carved away under it.
TEST_F(ChipTemplateTest, AChipAsleepOnTheBlockWakesWhenItsSupportGoes) {
    Node& c = Drop({3, 1.5f, 0});
    Run(3);
    EXPECT_NEAR(c.position().y, 1 + 0.5f * kChip, 0.03f);
    scene.Destroy(*scene.Find("ledge"));
    Run(2);
    EXPECT_NEAR(c.position().y, 0.5f * kChip, 0.03f);
}

}  // namespace
}  // namespace chiselry
