// The workshop's scenery as chips meet it: a chip that lands on the floor stays on it, however fast a
// burst threw it down.
#include "content/workshop_room.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "content/chip_template.h"
#include "platform/node.h"
#include "platform/particle_system.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene.h"

namespace chiselry {
namespace {

constexpr float kDt = 1 / 60.0f;

class WorkshopRoomTest : public ::testing::Test {
protected:
    WorkshopRoomTest() {
        LetChipsPassThroughEachOther(scene.physics());
        Node& workshop = scene.CreateNode("workshop");
        workshop.SetActive(false);  // built whole, then woken, as the game's scene is
        BuildWorkshopRoom(workshop, workshop.AddChild("cue").Add<ParticleSystem>());
        workshop.SetActive(true);
    }
    void Run(float seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kDt)); i < n; ++i) scene.RunFrame(kDt);
    }

    Scene scene;
};

// Chips as the shipped pieces make them, small and scaled up large, thrown down onto the planks in front of
// the piece, where the view sees them land, up to faster than any burst throws them.
TEST_F(WorkshopRoomTest, ChipsThrownDownOntoTheFloorStayOnIt) {
    struct Chip {
        const char* name;
        Vec3 size;
        float scale;
        float mass;
    };
    const Chip kinds[] = {
        {"small", {0.07f, 0.05f, 0.08f}, 1, 3},
        {"large", {0.06f, 0.07f, 0.05f}, 2.5f, 5},
    };
    const float speeds[] = {4, 8, 12, 16, 20};  // metres per second, downwards
    for (const Chip& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const TemplateRef chip = MakeChipTemplate({.name = kind.name, .size = kind.size, .mass = kind.mass});
        std::vector<Node*> chips;
        for (size_t i = 0; i < std::size(speeds); ++i) {
            Node& c = chip->Instantiate(scene, {0.5f * static_cast<float>(i) - 1, 1.5f, -6}, EulerToQuat({30, 40, 50}));
            c.SetLocalScale(c.localScale() * kind.scale);
            c.Get<RigidBody>()->SetVelocity({0, -speeds[i], -2});
            chips.push_back(&c);
        }
        Run(3);
        for (size_t i = 0; i < chips.size(); ++i) {
            SCOPED_TRACE(speeds[i]);
            EXPECT_GT(chips[i]->position().y, 0) << "under the floor";
            EXPECT_LT(chips[i]->position().y, 0.2f);
            EXPECT_LT(glm::length(chips[i]->Get<RigidBody>()->velocity()), 0.05f);
        }
        for (Node* c : chips) scene.Destroy(*c);
        scene.RunFrame(kDt);
    }
}

}  // namespace
}  // namespace chiselry
