#include "sculpting/single_element.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigid_body.h"
#include "sculpting/carving_scene.h"

namespace chiselry::sculpttest {
namespace {

bool Inside(const Bounds& box, Vec3 p) {
    constexpr float kEps = 1e-4f;
    return glm::all(glm::greaterThanEqual(p, box.min - kEps)) && glm::all(glm::lessThanEqual(p, box.max + kEps));
}

bool IsLarge(const Node& chip) {
    return chip.name() == kLargeChipNames[0] || chip.name() == kLargeChipNames[1];
}

// The first draw decides the count; half of it, rounded down, are large chips, thrown first.
TEST(SingleElementTest, ABurstThrowsSixToNineChipsTheLargeOnesFirst) {
    struct Case {
        float draw;
        int large;
        int small;
    };
    for (const Case& c : {Case{0, 3, 3}, Case{0.3f, 3, 4}, Case{0.74f, 4, 4}, Case{0.99f, 4, 5}}) {
        SCOPED_TRACE(c.draw);
        CarvingScene w;
        w.Spawn({.sections = {1}});
        const Ref<SingleElement> element = w.focused();
        w.scene.random().SetSequence({c.draw, 0.2f, 0.7f, 0.4f, 0.9f, 0.1f, 0.6f, 0.3f, 0.8f, 0.5f});
        element->Burst(w.thrown);

        const std::vector<Node*> chips = w.chips();
        ASSERT_EQ(static_cast<int>(chips.size()), c.large + c.small);
        for (size_t i = 0; i < chips.size(); ++i) {
            const bool large = static_cast<int>(i) < c.large;
            EXPECT_EQ(IsLarge(*chips[i]), large) << i;
            const float scale = chips[i]->localScale().x;
            if (large) {
                EXPECT_GE(scale, 2.5f);
                EXPECT_LE(scale, 3.0f);
            } else {
                EXPECT_EQ(scale, 1);
            }
            EXPECT_EQ(chips[i]->parent(), nullptr);
        }
        // Gone at the end of the frame, with its focus.
        EXPECT_TRUE(element);
        w.scene.RunFrame(kDt);
        EXPECT_FALSE(element);
        EXPECT_FALSE(w.focused());
    }
}

// Draws per chip: template, position x, y, z, rotation x, y, z, the scale of a large chip, then the
// inside-sphere point of the throw.
TEST(SingleElementTest, AChipTakesItsDrawsInOrder) {
    CarvingScene w;
    w.Spawn({.sections = {1}});
    const Bounds box = w.focused()->collider->bounds();
    w.scene.random().SetSequence({0, 0.6f, 0.1f, 0.5f, 0.9f, 0.25f, 0.5f, 0.125f, 0.4f, 0.5f, 0, 0});
    w.focused()->Burst(w.thrown);

    const Node& first = *w.chips().front();
    EXPECT_EQ(first.name(), kLargeChipNames[1]);
    const Vec3 expected = box.min + box.size() * Vec3(0.1f, 0.5f, 0.9f);
    EXPECT_NEAR(glm::distance(first.position(), expected), 0, 1e-5f);
    EXPECT_LT(AngleBetween(first.rotation(), EulerToQuat({90, 180, 45})), 0.01f);
    EXPECT_FLOAT_EQ(first.localScale().y, 2.7f);
}

// Every chip starts inside the element's world box, however the element is turned.
TEST(SingleElementTest, ChipsStartInsideTheElement) {
    CarvingScene w;
    SculptureModel& model = w.Spawn({.sections = {6}}, EulerToQuat({20, 30, 0}));
    std::vector<SingleElement*> elements;
    model.node().GetAllInChildren<SingleElement>(elements, true);
    ASSERT_EQ(elements.size(), 6u);
    for (SingleElement* element : elements) {
        const Bounds box = element->collider->bounds();
        const size_t before = w.chips().size();
        element->Burst(w.thrown);
        const std::vector<Node*> chips = w.chips();
        for (size_t i = before; i < chips.size(); ++i)
            EXPECT_TRUE(Inside(box, chips[i]->position())) << element->node().name() << " chip " << i - before;
    }
}

// The throw is a force over one physics step: (s.x, 2 + s.y, -3 + s.z) x 300 newtons with |s| <= 1. Chips
// knocking into each other keep their summed momentum, so the mean velocity after that step tells.
TEST(SingleElementTest, ChipsAreThrownBackAndUpForOneStep) {
    CarvingScene w;
    w.Spawn({.sections = {1}});
    // Struck the way the pointer strikes: the element bursts inside a frame and is gone before a step.
    ASSERT_TRUE(w.phase->StrikeFocused());
    for (int frame = 0; frame < 60 && w.chips().empty(); ++frame) w.scene.RunFrame(kDt);
    ASSERT_FALSE(w.chips().empty());
    std::vector<Ref<RigidBody>> bodies;
    for (Node* chip : w.chips()) bodies.emplace_back(chip->Get<RigidBody>());
    Vec3 mean(0);
    for (int frame = 0; frame < 3 && mean == Vec3(0); ++frame) {
        w.scene.RunFrame(kDt);
        mean = Vec3(0);
        for (const Ref<RigidBody>& body : bodies) mean += body->velocity() / static_cast<float>(bodies.size());
    }
    const float perUnit = 300 / bodies.front()->mass * w.scene.clock().fixedDeltaTime;  // velocity per unit of force
    EXPECT_GE(mean.z, -4 * perUnit);
    EXPECT_LE(mean.z, -2 * perUnit);
    EXPECT_GE(mean.y, 1 * perUnit - 0.2f);  // less one step of gravity
    EXPECT_LE(mean.y, 3 * perUnit);
    EXPECT_LE(std::abs(mean.x), perUnit);
}

}  // namespace
}  // namespace chiselry::sculpttest
