/*
 * Exercises the sculpture model directly: how it gathers elements into sections, moves the focus,
 * turns its turntable for carving, spin, photo and auction, and gives likes and a camera centre.
 * Spawning faces the first section but focuses nothing, so tests that carve call SelectNext first.
 * Focusing an element takes it out of its section's list and shows its outline; when a section has
 * no more to give, the turntable turns to a later one and the chisel travels to that section's
 * rest. Turns run on scene time, so their results are read after enough frames have passed.
 */
#include "sculpting/sculpture_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/outline.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "sculpting/carving_scene.h"
#include "sculpting/block_section.h"

namespace chiselry::sculpttest {
namespace {

// Needs a live element that carries an outline; neither is checked here.
const Outline& OutlineOf(const Ref<SingleElement>& e) { return *e->Get<Outline>(); }

// SelectNext is not called, so the five elements are all still in their lists and no outline may
// be shown.
TEST(SculpModelTest, EveryBlockMeshButTheFigureBecomesAnOutlinedElementOnTheCarvingLayer) {
    CarvingScene w;
    SculptureModel& model = w.Spawn({.sections = {2, 3}, .bareChildSection = 1});

    EXPECT_EQ(w.elementCount(), 5);
    const Node& figure = *model.animalModels.front();
    EXPECT_EQ(figure.Get<SingleElement>(), nullptr);
    EXPECT_EQ(model.pedestal->Get<SingleElement>(), nullptr);  // outside the block
    EXPECT_EQ(figure.layer, 0);

    for (const Ref<BlockSection>& trunk : model.trunks)
        for (const Ref<SingleElement>& e : trunk->elements) {
            // The bare child leaves an empty entry, which has no outline or collider to check.
            if (!e) continue;
            const Outline& outline = OutlineOf(e);
            EXPECT_FALSE(outline.shown());
            EXPECT_EQ(outline.color, (Color{0, 1, 0, 1}));
            EXPECT_EQ(outline.width, 5);
            ASSERT_TRUE(e->coll);
            EXPECT_EQ(&e->coll->node(), &e->node());
            EXPECT_EQ(e->node().layer, 10);
        }
    // Section lists follow child order; the bare child leaves its empty entry.
    ASSERT_EQ(model.trunks[1]->elements.size(), 4u);
    // Three elements and the bare child in front of them make four entries, so elem0 is at index
    // 1.
    EXPECT_FALSE(model.trunks[1]->elements[0]);
    EXPECT_EQ(model.trunks[1]->elements[1]->node().name(), "elem0");
    // The turntable faces the first section at once.
    EXPECT_ANGLE(Yaw(*model.basePos), SectionYaw(0));

    // What the aim ray sees: the element in front, on layer 10 alone; the figure is not on it.
    const Vec3 front = FacingElementPos(0);
    // The ray starts 5 units before the element and runs along the forward axis. The mask 1u << 10
    // has only bit 10 set, so a collider on another layer cannot be the one hit.
    auto hit = w.scene.physics().Raycast(Ray(front - Vec3(0, 0, 5), kForward), 100, 1u << 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->node->name(), "elem0");
    EXPECT_EQ(hit->node->parent()->name(), "trunk0");
}

TEST(SculpModelTest, AnEmptyFirstSectionTurnsToTheNextAndFocusesWhenTheTurnIsOver) {
    CarvingScene w;
    SculptureModel& model = w.Spawn({.sections = {0, 2}});
    model.SelectNext();

    EXPECT_FALSE(model.GetFocused());
    EXPECT_TRUE(w.chisel->IsHitting());  // travelling to the section's rest
    // There is no focus at 0.95 s and there is one at 1.05 s, so it must arrive as the turn of
    // about a second ends.
    w.Seconds(0.95f);
    EXPECT_FALSE(model.GetFocused());
    w.Seconds(0.1f);
    ASSERT_TRUE(model.GetFocused());
    EXPECT_EQ(model.GetFocused()->node().parent()->name(), "trunk1");
    EXPECT_TRUE(OutlineOf(model.GetFocused()).shown());
    EXPECT_ANGLE(Yaw(*model.basePos), SectionYaw(1));
    EXPECT_FALSE(w.chisel->IsHitting());
    EXPECT_NEAR(glm::distance(w.chisel->node().position(), SectionChiselPos(1)), 0, 1e-4f);
    // Compares addresses: the model must hand out section 1's own rest node, not another one in
    // the same place.
    EXPECT_EQ(&model.ChiselRestOfCurrentSection(), model.trunks[1]->destChiselPos.get());
}

// Faults in a template must not stall the phase: an empty entry drawn from a section is passed over, and
// an empty section after the first is turned past.
TEST(SculpModelTest, CarvingGoesOnPastEmptyEntriesAndEmptySectionsToTheEnd) {
    // With sections numbered from 0, a bareChildSection of -1 matches none.
    struct Case {
        std::vector<int> sections;
        int bareChildSection;
    };
    const std::vector<Case> cases = {
        {{2}, 0},
        {{1, 1}, 1},
        {{2, 0, 3}, -1},
        {{2, 0}, -1},
        {{0, 0, 2}, -1},
        {{1, 0, 0}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.sections) + " bare " + std::to_string(c.bareChildSection));
        CarvingScene w;
        SculptureModel& model = w.Spawn({.sections = c.sections, .bareChildSection = c.bareChildSection});
        // Taken before the first strike, because carving brings the count down to 0.
        const int total = w.elementCount();
        model.SelectNext();
        EXPECT_EQ(w.CarveAll(), total);
        EXPECT_EQ(w.finishedCount(), 1);
        EXPECT_EQ(w.elementCount(), 0);
        EXPECT_FALSE(model.GetFocused());
    }
}

TEST(SculpModelTest, AnEmptyEntryDrawnIsPassedOverForTheNextDraw) {
    CarvingScene w;
    SculptureModel& model = w.Spawn({.sections = {2}, .bareChildSection = 0});
    // The list starts with three entries: the empty one, elem0 and elem1. Drawing 0 takes the
    // empty one out, drawing 0 again takes elem0, and one entry is left.
    w.scene.random().SetSequence({0});  // the bare child sits first, so the first draw is its entry
    model.SelectNext();
    ASSERT_TRUE(model.GetFocused());
    EXPECT_EQ(model.GetFocused()->node().name(), "elem0");
    EXPECT_EQ(model.trunks[0]->elements.size(), 1u);
}

TEST(SculpModelTest, AnEmptySectionAfterTheFirstIsTurnedPast) {
    CarvingScene w;
    SculptureModel& model = w.Spawn({.sections = {1, 0, 2}});
    model.SelectNext();
    w.Strike();  // section 0 is done: the turn goes to section 2
    w.Seconds(1.05f);
    ASSERT_TRUE(model.GetFocused());
    EXPECT_EQ(model.GetFocused()->node().parent()->name(), "trunk2");
    EXPECT_ANGLE(Yaw(*model.basePos), SectionYaw(2));
    EXPECT_NEAR(glm::distance(w.chisel->node().position(), SectionChiselPos(2)), 0, 1e-4f);
    EXPECT_FALSE(w.finished());
}

// SetCurrent returns whether the focus changed. An empty reference is a valid choice that clears
// the focus, and asking for it twice is refused like any other repeat.
TEST(SculpModelTest, SetCurrentMovesTheOutlineAndRefusesTheFocusedElement) {
    CarvingScene w;
    SculptureModel& model = w.Spawn({.sections = {3}});
    model.SelectNext();
    const Ref<SingleElement> first = model.GetFocused();
    ASSERT_TRUE(first);

    EXPECT_FALSE(model.SetCurrent(first));
    EXPECT_TRUE(OutlineOf(first).shown());

    // The focused element has left the list, so the entry at index 0 is one of the two others.
    const Ref<SingleElement> other = model.trunks[0]->elements[0];
    EXPECT_TRUE(model.SetCurrent(other));
    EXPECT_FALSE(OutlineOf(first).shown());
    EXPECT_TRUE(OutlineOf(other).shown());
    EXPECT_EQ(model.GetFocused(), other);

    EXPECT_TRUE(model.SetCurrent(nullptr));
    EXPECT_FALSE(OutlineOf(other).shown());
    EXPECT_FALSE(model.SetCurrent(nullptr));
}

TEST(SculpModelTest, TheEndOfCarvingMakesTheChipsStillFlyingVanishAndSkipsTheGoneOnes) {
    CarvingScene w;
    SculptureModel& model = w.Spawn({.sections = {1}});
    model.SelectNext();
    // Bursts the element without the chisel, so the phase does not hear of it and SelectNextElem
    // has to be called by hand further down.
    model.GetFocused()->DestroyElem();
    std::vector<Node*> thrown = w.chips();
    // Three chips are made to vanish early, so six or more leave at least three for the end of
    // carving to stop.
    ASSERT_GE(thrown.size(), 6u);
    // These turn empty as chips go, while the plain pointers stay as they were and must not be
    // followed after that.
    std::vector<Ref<Node>> chips(thrown.begin(), thrown.end());
    for (int i = 0; i < 3; ++i) {  // these run out of life at once and are gone before carving ends
        thrown[static_cast<size_t>(i)]->Get<SmallPart>()->baseTime = 0.1f;
        thrown[static_cast<size_t>(i)]->Get<SmallPart>()->diffTime = 0;
    }
    w.Seconds(1);
    // Both kinds have to be present before carving ends: three gone, the others still flying.
    for (size_t i = 0; i < chips.size(); ++i) EXPECT_EQ(static_cast<bool>(chips[i]), i >= 3) << i;

    w.phase->SelectNextElem();  // the last element was struck: carving ends
    EXPECT_EQ(w.finishedCount(), 1);
    EXPECT_FALSE(model.GetFocused());
    w.scene.RunFrame(kDt);
    for (size_t i = 3; i < chips.size(); ++i) {
        ASSERT_TRUE(chips[i]);
        EXPECT_EQ(chips[i]->Get<RigidBody>(), nullptr);  // stopped where it is
    }
    w.Seconds(0.4f);
    for (const Ref<Node>& chip : chips) EXPECT_FALSE(chip);
}

TEST(SculpModelTest, ThePhotoTurnsToTheChosenSectionLessTheYawDifference) {
    struct Case {
        int photoSection;
        int section;
        bool error;
    };
    // With three sections, -1 gives the last one without complaint, 0 and 1 give themselves, and 5
    // is out of range, so it gives the last one too but logs an error.
    for (const Case& c : {Case{-1, 2, false}, Case{0, 0, false}, Case{1, 1, false}, Case{5, 2, true}}) {
        SCOPED_TRACE(c.photoSection);
        CarvingScene w;
        SculptureModel& model = w.Spawn({.sections = {1, 1, 1}});
        model.photoSection = c.photoSection;
        model.finalRotDiff = 20;
        // The photo is asked for in the middle of a spin, which it has to stop: at 120 degrees a
        // second, 0.6 s more of spinning would add 72 degrees to the yaw.
        model.SetRotating();
        w.Seconds(0.2f);
        model.SetForPhoto();
        w.Seconds(0.6f);  // a 0.5 s turn; the spin is over
        EXPECT_ANGLE(Yaw(*model.basePos), SectionYaw(c.section) - 20);
        // The figure begins on layer 0 and has to be moved to layer 10 for the photo.
        EXPECT_EQ(model.animalModels.front()->layer, 10);
        EXPECT_EQ(w.errors(), c.error ? 1 : 0);
    }
}

TEST(SculpModelTest, TheSpinTurnsTheTurntableAt120DegreesASecondTheNegativeWay) {
    CarvingScene w;
    SculptureModel& model = w.Spawn();
    const float start = Yaw(*model.basePos);
    model.SetRotating();
    w.Seconds(0.25f);
    // 0.25 s at 120 degrees a second is 30 degrees. The signed difference is taken so that passing
    // from 0 to 360 does not matter.
    EXPECT_NEAR(DeltaAngle(start, Yaw(*model.basePos)), -30, 0.01f);
}

TEST(SculpModelTest, TheAuctionRestoresTheCreationPoseAfterSpinAndPhotoAndHidesThePedestal) {
    CarvingScene w;
    SculptureModel& model = w.Spawn({.baseYaw = 15});
    // Makes sure the turntable has left its creation yaw of 15 degrees; otherwise the check at the
    // end would hold even if nothing were restored.
    ASSERT_GT(AngleBetween(model.basePos->localRotation(), EulerToQuat({0, 15, 0})), 1);  // on section 0 now
    model.SetRotating();
    w.Seconds(0.5f);
    model.SetForPhoto();
    w.Seconds(0.6f);
    model.PrepareForAuction();
    // A spin that was still running would turn the table 60 degrees in this time.
    w.Seconds(0.5f);  // nothing turns it afterwards
    EXPECT_LT(AngleBetween(model.basePos->localRotation(), EulerToQuat({0, 15, 0})), 0.01f);
    EXPECT_FALSE(model.pedestal->activeSelf());
}

TEST(SculpModelTest, LikesRangeFromTheBaseToTwiceTheBase) {
    CarvingScene w;
    SculptureModel& model = w.Spawn();
    // With a base of 30 the draw adds up to 30 more: 0 gives 30, 1 gives 60 and 0.5 gives 45.
    // 0.999 gives 59.97, which is cut down to 59, not rounded.
    w.scene.random().SetSequence({0, 1, 0.5f, 0.999f});
    std::vector<int32_t> likes;
    for (int i = 0; i < 4; ++i) likes.push_back(model.GetLikes());
    EXPECT_EQ(likes, (std::vector<int32_t>{30, 60, 45, 59}));
}

TEST(SculpModelTest, ThePhotoCentreIsTheFocusPointOrElseTheFigure) {
    CarvingScene w;
    SculptureModel& model = w.Spawn();
    EXPECT_NEAR(glm::distance(model.GetCenterPos(), kFigureCenter), 0, 1e-4f);
    Node& focus = w.scene.CreateNode("focus");
    focus.SetPosition({1, 2, 3});
    // The focus point wins over the figure, which is still in the model at this stage.
    model.cameraScreenFocusPoint = &focus;
    EXPECT_EQ(model.GetCenterPos(), Vec3(1, 2, 3));
    // A template with neither is refused with a message, not a crash.
    model.cameraScreenFocusPoint = nullptr;
    model.animalModels.clear();
    // With no focus point and no figure the turntable's position is returned and one error is
    // logged.
    EXPECT_EQ(model.GetCenterPos(), model.basePos->position());
    EXPECT_EQ(w.errors(), 1);
}

}  // namespace
}  // namespace chiselry::sculpttest
