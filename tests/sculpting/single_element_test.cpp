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
        SculptureModel& model = w.Spawn({.sections = {1}});
        model.SelectNext();
        const Ref<SingleElement> element = model.GetFocused();
        w.scene.random().SetSequence({c.draw, 0.2f, 0.7f, 0.4f, 0.9f, 0.1f, 0.6f, 0.3f, 0.8f, 0.5f});
        element->DestroyElem();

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
        EXPECT_FALSE(model.GetFocused());
    }
}

// Draws per chip: template, position x, y, z, rotation x, y, z, the scale of a large chip, then the
// inside-sphere point of the throw.
TEST(SingleElementTest, AChipTakesItsDrawsInOrder) {
    CarvingScene w;
    SculptureModel& model = w.Spawn({.sections = {1}});
    model.SelectNext();
    const Bounds box = model.GetFocused()->coll->bounds();
    w.scene.random().SetSequence({0, 0.6f, 0.1f, 0.5f, 0.9f, 0.25f, 0.5f, 0.125f, 0.4f, 0.5f, 0, 0});
    model.GetFocused()->DestroyElem();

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
    for (int k = 0; k < 6; ++k) {
        model.SelectNext();
        const Ref<SingleElement> element = model.GetFocused();
        ASSERT_TRUE(element);
        const Bounds box = element->coll->bounds();
        const size_t before = w.chips().size();
        element->DestroyElem();
        const std::vector<Node*> chips = w.chips();
        for (size_t i = before; i < chips.size(); ++i)
            EXPECT_TRUE(Inside(box, chips[i]->position())) << element->node().name() << " chip " << i - before;
        w.scene.RunFrame(kDt);
    }
}

// The throw is a force over one physics step: (s.x, 2 + s.y, -3 + s.z) x 300 newtons with |s| <= 1. Chips
// knocking into each other keep their summed momentum, so the mean velocity after that step tells.
TEST(SingleElementTest, ChipsAreThrownBackAndUpForOneStep) {
    CarvingScene w;
    SculptureModel& model = w.Spawn({.sections = {1}});
    model.SelectNext();
    model.GetFocused()->DestroyElem();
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
