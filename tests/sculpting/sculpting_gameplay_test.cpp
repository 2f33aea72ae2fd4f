/*
 * Plays the carving phase from outside: a spawned model already has its first focus or turn under
 * way, strikes go through the phase, and the tests step the scene's time and look at the chisel,
 * the turntable, the outlines and the chips. An element leaves its section's list when it is
 * focused and is destroyed when the chisel's lunge ends, after which the phase picks the next one
 * or turns to another section. Checks made partway through depend on the exact time stepped before
 * them.
 */
#include "sculpting/sculpting_gameplay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/block_section.h"
#include "level/sculpture_model.h"
#include "platform/analytics.h"
#include "platform/log.h"
#include "platform/outline.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene.h"
#include "sculpting/chisel.h"
#include "sculpting/single_element.h"
#include "sculpting/small_part.h"
#include "sculpting/carving_scene.h"
#include "sculpting/test_model.h"

namespace chiselry::sculpttest {
namespace {

// The element must be alive and carry an outline, as neither is checked here; callers test the
// reference first.
const Outline& OutlineOf(const Ref<SingleElement>& e) { return *e->Get<Outline>(); }

TEST(SculptingGameplayCarvingTest, EveryBlockMeshButTheFigureBecomesAnOutlinedElementOnTheCarvingLayer) {
    CarvingScene w;
    w.Spawn({.sections = {2, 3}, .bareChildSection = 1});
    SculptureModel& model = *w.model;
    EXPECT_EQ(w.elementCount(), 5);
    const Node& figure = *model.animalModels.front();
    EXPECT_EQ(figure.Get<SingleElement>(), nullptr);
    EXPECT_EQ(model.pedestal->Get<SingleElement>(), nullptr);  // outside the block
    EXPECT_EQ(figure.layer, 0);

    int shown = 0;
    for (const Ref<BlockSection>& section : model.sections)
        for (const Ref<SingleElement>& e : section->elements) {
            // The bare child's entry is empty and has no outline to look at.
            if (!e) continue;
            const Outline& outline = OutlineOf(e);
            shown += outline.shown();
            EXPECT_EQ(outline.color, (Color{0, 1, 0, 1}));
            EXPECT_EQ(outline.width, 5);
            ASSERT_TRUE(e->collider);
            EXPECT_EQ(&e->collider->node(), &e->node());
            EXPECT_EQ(e->node().layer, SingleElement::kLayer);
        }
    EXPECT_EQ(shown, 0) << "the focused element has left its section's list";
    ASSERT_TRUE(w.phase->focusedElement());
    EXPECT_TRUE(OutlineOf(w.phase->focusedElement()).shown());
    // Section lists follow child order; the bare child leaves its empty entry.
    ASSERT_EQ(model.sections[1]->elements.size(), 4u);
    // Section 1 has three elements and the bare child, which comes first, so there are four
    // entries and elem0 is at index 1.
    EXPECT_FALSE(model.sections[1]->elements[0]);
    EXPECT_EQ(model.sections[1]->elements[1]->node().name(), "elem0");
    // The turntable faces the first section at once.
    EXPECT_ANGLE(Yaw(*model.basePos), SectionYaw(0));
}

TEST(SculptingGameplayCarvingTest, AnEmptyFirstSectionTurnsToTheNextAndFocusesWhenTheTurnIsOver) {
    CarvingScene w;
    w.Spawn({.sections = {0, 2}});
    EXPECT_FALSE(w.phase->focusedElement());
    EXPECT_TRUE(w.chisel->IsHitting());  // travelling to the section's rest
    // The two waits bracket the end of the turn: no focus yet at 0.93 s, focus by 1.03 s.
    w.Seconds(0.93f);
    EXPECT_FALSE(w.phase->focusedElement());
    w.Seconds(0.1f);
    const Ref<SingleElement> focused = w.phase->focusedElement();
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->node().parent()->name(), "trunk1");
    EXPECT_TRUE(OutlineOf(focused).shown());
    EXPECT_ANGLE(Yaw(*w.model->basePos), SectionYaw(1));
    EXPECT_EQ(w.phase->currentSection(), 1);
}

// Faults in a template must not stall the phase: an empty entry drawn from a section is passed over, and
// an empty section after the first is turned past.
TEST(SculptingGameplayCarvingTest, CarvingGoesOnPastEmptyEntriesAndEmptySectionsToTheEnd) {
    // Sections are numbered from 0, so a bareChildSection of -1 matches none of them.
    struct Case {
        std::vector<int> sections;
        int bareChildSection;
    };
    // The empty section stands first, in the middle and last in turn. With {2, 0} the phase has to
    // finish after two strikes instead of waiting on a section that has nothing to give.
    const std::vector<Case> cases = {
        {{2}, 0}, {{1, 1}, 1}, {{2, 0, 3}, -1}, {{2, 0}, -1}, {{0, 0, 2}, -1}, {{1, 0, 0}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.sections) + " bare " + std::to_string(c.bareChildSection));
        CarvingScene w;
    w.Spawn({.sections = c.sections, .bareChildSection = c.bareChildSection});
        // Counted before carving, since the strikes bring the count down to 0.
        const int total = w.elementCount();
        EXPECT_EQ(w.CarveAll(), total);
        EXPECT_EQ(w.finishedCount(), 1);
        EXPECT_EQ(w.elementCount(), 0);
        EXPECT_FALSE(w.phase->focusedElement());
    }
}

TEST(SculptingGameplayCarvingTest, AnEmptySectionAfterTheFirstIsTurnedPast) {
    CarvingScene w;
    w.Spawn({.sections = {1, 0, 2}});
    w.Strike();  // section 0 is done: the turn goes to section 2
    w.Seconds(1.05f);
    const Ref<SingleElement> focused = w.phase->focusedElement();
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->node().parent()->name(), "trunk2");
    EXPECT_ANGLE(Yaw(*w.model->basePos), SectionYaw(2));
    EXPECT_NEAR(glm::distance(w.chisel->node().position(), SectionChiselPos(2)), 0, 1e-4f);
    EXPECT_FALSE(w.finished());
}

TEST(SculptingGameplayCarvingTest, TheStrikeLungesBurstsAndSpringsBackThenFocusesTheNext) {
    CarvingScene w;
    w.Spawn({.sections = {3}});
    // Without this wait the chisel would still be travelling, and the position noted below would
    // not be the one it springs back to.
    w.Seconds(3);  // the chisel has reached its first rest
    const Ref<SingleElement> first = w.phase->focusedElement();
    ASSERT_TRUE(first);
    const Vec3 rest = w.chisel->node().position();
    // Copied now because the element's node is gone once the lunge has ended.
    const Vec3 target = first->node().position();
    ASSERT_TRUE(w.phase->StrikeFocused());
    EXPECT_FALSE(w.phase->StrikeFocused()) << "busy";
    // The strike is timed in steps: at 0.18 s the element is still whole, at 0.2 s the chisel is
    // on it and it has burst, and at 0.5 s the chisel is back at rest and free.
    w.Seconds(0.18f);
    EXPECT_TRUE(first);
    EXPECT_TRUE(w.chips().empty());
    w.Seconds(0.02f);
    EXPECT_NEAR(glm::distance(w.chisel->node().position(), target), 0, 1e-4f);
    EXPECT_FALSE(first) << "burst at the end of the lunge";
    EXPECT_GE(w.chips().size(), 6u);
    EXPECT_LE(w.chips().size(), 9u);
    w.Seconds(0.3f);
    EXPECT_NEAR(glm::distance(w.chisel->node().position(), rest), 0, 1e-4f);
    EXPECT_FALSE(w.chisel->IsHitting());
    ASSERT_TRUE(w.phase->focusedElement());
    EXPECT_NE(w.phase->focusedElement(), first);
}

TEST(SculptingGameplayCarvingTest, TheEndOfCarvingMakesTheChipsStillFlyingVanishAndSkipsTheGoneOnes) {
    CarvingScene w;
    w.Spawn({.sections = {2}});
    w.Seconds(3);  // the chisel at its first rest
    ASSERT_TRUE(w.phase->StrikeFocused());
    // Stops on the frame in which the chips appear, so their life can still be changed before they
    // start. Thirty frames are 0.5 s, well over the 0.2 s lunge, and the limit keeps a missing
    // burst from looping forever.
    for (int i = 0; i < 30 && w.chips().empty(); ++i) w.scene.RunFrame(kDt);  // the burst; the chips start next frame
    std::vector<Node*> thrown = w.chips();
    // At least six chips leave three or more flying after the three short-lived ones have gone.
    ASSERT_GE(thrown.size(), 6u);
    // The references turn empty when a chip goes, which the plain pointers cannot show; those are
    // used only while the chips are known to exist.
    std::vector<Ref<Node>> chips(thrown.begin(), thrown.end());
    for (int i = 0; i < 3; ++i) {  // these run out of life at once and are gone before carving ends
        thrown[static_cast<size_t>(i)]->Get<SmallPart>()->baseTime = 0.1f;
        thrown[static_cast<size_t>(i)]->Get<SmallPart>()->diffTime = 0;
    }
    w.Seconds(1);
    // The first three must be gone and the rest still there, so that the end of carving meets both
    // kinds.
    for (size_t i = 0; i < chips.size(); ++i) EXPECT_EQ(static_cast<bool>(chips[i]), i >= 3) << i;

    w.Strike();  // the last element: carving ends
    EXPECT_EQ(w.finishedCount(), 1);
    EXPECT_FALSE(w.phase->focusedElement());
    w.scene.RunFrame(kDt);
    for (size_t i = 3; i < chips.size(); ++i) {
        ASSERT_TRUE(chips[i]);
        const RigidBody* body = chips[i]->Get<RigidBody>();
        // A chip may lose its body or keep it switched off; either way physics no longer moves it.
        EXPECT_TRUE(!body || !body->isActiveAndEnabled());  // out of the physics: stopped where it is
    }
    w.Seconds(0.4f);
    for (const Ref<Node>& chip : chips) EXPECT_FALSE(chip);
}

}  // namespace
}  // namespace chiselry::sculpttest
