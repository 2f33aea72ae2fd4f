#include "sculpting/sculpting_gameplay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "carving_driver.h"
#include "game/engine_scene.h"
#include "game/game_engine.h"
#include "platform/camera.h"
#include "platform/easing.h"
#include "platform/node.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/rect_transform.h"
#include "platform/scene.h"
#include "screens/aimer.h"
#include "screens/gui_controller.h"
#include "sculpting/chisel.h"
#include "level/sculpture_model.h"
#include "sculpting/single_element.h"
#include "sculpting/small_part.h"
#include "sculpting/test_model.h"
#include "sound/sound_engine.h"

namespace chiselry {
namespace {

using contenttest::kDt;
using sculpttest::SectionChiselPos;
using sculpttest::SectionYaw;
using GT = GameplayType;

// The workshop as the player meets it: the real engine, interface and sound, the sculpting phase with its
// chisel and viewpoints, the touch surface on layer 8 between the camera and the block, and the test
// model. The camera looks along +z at the block's face; the chisel rests in front of it.
class SculptingGameplayTest : public contenttest::CarvingDriver {
protected:
    void Build(const sculpttest::TestModelOptions& options = {}) {
        const ModelTemplateRef level = sculpttest::MakeTestModelTemplate(options);
        if (level->settings.lastArtGameplay == GT::Sculpting) {
            BuildWorkshopOn({level});
        } else {
            BuildWorkshopOn({sculpttest::MakeTestModelTemplate()});
            StandInForArtPhases({level});
        }
        Frames(1);  // start of play: the engine switches into sculpting
        model = engine->SculptedModel();
    }
    [[nodiscard]] Vec3 carvingCamera() const { return sculpting->sculptingCamPos->position(); }

    // --- the finger
    // Keeps the aim on `target` for up to `frames` frames; true once a strike has started.
    bool AimAt(Vec3 target, int frames = 30) {
        for (int i = 0; i < frames && !chisel->IsHitting(); ++i) SteerToward(target);
        return chisel->IsHitting();
    }
    // The line of sight through the aim point meets the element.
    [[nodiscard]] bool AimCovers(const SingleElement& element) {
        const Vec3 c = cam->node().position();
        std::vector<RaycastHit> hits;
        scene.physics().RaycastAll(Ray(c, chisel->aimPos->position() - c), 100, 1u << 10, hits);
        for (const RaycastHit& hit : hits)
            if (hit.node.get() == &element.node()) return true;
        return false;
    }
    [[nodiscard]] Ref<SingleElement> focused() const { return sculpting->focusedElement(); }
    [[nodiscard]] int chips() const {
        int n = 0;
        for (const auto& root : scene.roots()) n += root->Get<SmallPart>() != nullptr;
        return n;
    }
    [[nodiscard]] std::string playing(ClipType type) const {
        const SoundBank& bank = *sound->soundBanksDict.at(type);
        return bank.audSource->isPlaying() ? bank.audSource->clip->name : "";
    }
    [[nodiscard]] float aimerScale() const { return workshop.ui.aimer->node().localScale().x; }
    static void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
        EXPECT_NEAR(glm::distance(actual, expected), 0, tolerance)
            << actual.x << " " << actual.y << " " << actual.z << " vs " << expected.x << " " << expected.y << " " << expected.z;
    }

    Ref<SculptureModel> model;
};

TEST_F(SculptingGameplayTest, ActivationPreparesTheModelTheCameraAndTheChisel) {
    Build();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->node().parent(), &sculpting->node());
    EXPECT_TRUE(sculpting->workshopScene->activeSelf());
    ASSERT_TRUE(focused());
    EXPECT_EQ(focused()->node().parent()->name(), "trunk0");
    ExpectNear(chisel->node().position(), sculpting->chiselStartPos->position());
    EXPECT_NEAR(DeltaAngle(0, model->basePos->eulerAngles().y), SectionYaw(0), 0.01f);

    // The camera glides from the start pose to the carving pose over 2 s; then the chisel goes to the
    // section's rest over 0.5 s, busy meanwhile, and the aimer shows.
    Seconds(1);
    EXPECT_GT(glm::distance(cam->node().position(), carvingCamera()), 0.1f);
    Seconds(1.1f);
    ExpectNear(cam->node().position(), carvingCamera());
    EXPECT_TRUE(chisel->IsHitting());
    Seconds(0.5f);
    EXPECT_FALSE(chisel->IsHitting());
    ExpectNear(chisel->node().position(), SectionChiselPos(0));
    EXPECT_NEAR(aimerScale(), gui->NormalScale().x, 1e-4f);

    // The aimer sits over the aim point, in the interface's own units, once the chisel's yaw has settled.
    Seconds(2);
    const Vec3 viewport = cam->WorldToViewportPoint(chisel->aimPos->position());
    const Vec2 size = workshop.ui.root->Get<RectTransform>()->size;
    const Vec2 at = workshop.ui.aimer->rt->anchoredPosition;
    EXPECT_NEAR(at.x, size.x * (viewport.x - 0.5f), 0.5f);
    EXPECT_NEAR(at.y, size.y * (viewport.y - 0.5f), 0.5f);
}

TEST_F(SculptingGameplayTest, DraggingMovesTheChiselTwiceThePointersTravelInsideTheBox) {
    Build();
    // The chisel travels to its rest from 2 s to 2.5 s; a drag meanwhile moves nothing and, once the chisel
    // is free, it does not jump either.
    Seconds(2.1f);
    ASSERT_TRUE(chisel->IsHitting());
    Hold(pointer);
    for (int i = 0; i < 60 && chisel->IsHitting(); ++i) Hold(pointer + Vec2(0, 10));
    Hold(pointer);
    const Vec3 rest = SectionChiselPos(0);
    ExpectNear(chisel->node().position(), rest);

    const Vec3 from = SurfacePoint(pointer);
    Hold(pointer + Vec2(60, 80));
    const Vec3 travel = SurfacePoint(pointer) - from;
    ExpectNear(chisel->node().position(), rest + 2.0f * Vec3(travel.x, travel.y, 0));
    Release();

    // A fresh press does not move it.
    const Vec3 before = chisel->node().position();
    Hold({300, 1500});
    ExpectNear(chisel->node().position(), before);

    // Far beyond the box it stays on the corner, at its own depth.
    Hold({1400, 1900});
    Hold({2400, 3400});
    ExpectNear(chisel->node().position(), {2.7f, 6.5f, rest.z});
    Release();

    // Off the touch surface nothing moves; back on it, the chisel makes up the travel since the last hit.
    const Vec3 corner = chisel->node().position();
    Hold({700, 1400});
    const Vec3 lastHit = SurfacePoint(pointer);
    surface->SetActive(false);
    Hold({400, 1000});
    Hold({200, 800});
    ExpectNear(chisel->node().position(), corner);
    surface->SetActive(true);
    Hold({600, 1300});
    const Vec3 back = SurfacePoint(pointer) - lastHit;
    ExpectNear(chisel->node().position(), corner + 2.0f * Vec3(back.x, back.y, 0));
    EXPECT_FALSE(chisel->IsHitting());
}

// The whole carving of a model with two sections, three elements and then two, by a finger that steers
// the aim onto elements.
TEST_F(SculptingGameplayTest, CarvesEveryElementSectionBySectionAndThenTheChiselLeaves) {
    Build();
    Seconds(2.6f);
    Hold(pointer);
    const int sections[] = {3, 2};
    Vec3 backAt(0);
    for (int section = 0; section < 2; ++section) {
        for (int left = sections[section]; left > 0; --left) {
            SCOPED_TRACE("section " + std::to_string(section) + ", " + std::to_string(left) + " left");
            const Ref<SingleElement> target = focused();
            ASSERT_TRUE(target);
            EXPECT_EQ(target->node().parent()->name(), "trunk" + std::to_string(section));
            const Vec3 at = target->node().position();

            // Another element of the section under the aim is not struck.
            for (const auto& child : target->node().parent()->children()) {
                const SingleElement* other = child->Get<SingleElement>();
                if (!other || other == target.get()) continue;
                EXPECT_FALSE(AimAt(other->node().position()));
                EXPECT_TRUE(AimCovers(*other));
                break;
            }
            // Something on the elements' layer in front of the focused element does not shield it.
            Node& shield = scene.CreateNode("shield");
            shield.layer = 10;
            const Vec3 c = cam->node().position();
            shield.SetPosition(c + (at - c) * ((-1.5f - c.z) / (at.z - c.z)));
            shield.Add<BoxCollider>().size = {1, 1, 0.1f};  // hides the whole element from the camera

            // The strike: a lunge of 0.2 s onto the element, which bursts, a spring-back of 0.3 s to where
            // the strike began, and the next element is focused.
            const int chipsBefore = chips();
            ASSERT_TRUE(AimAt(at));
            scene.Destroy(shield);
            EXPECT_EQ(playing(ClipType::Addons), "whoosh");
            const float k = Evaluate(Ease::InQuad, kDt / 0.2f);  // the lunge's first frame
            const Vec3 from = (chisel->node().position() - k * at) / (1 - k);
            Frames(11);
            ExpectNear(chisel->node().position(), at);
            EXPECT_FALSE(target);
            EXPECT_TRUE(playing(ClipType::GameplayEffect).starts_with("hit"));
            EXPECT_GE(chips() - chipsBefore, 6);
            EXPECT_LE(chips() - chipsBefore, 9);
            Frames(17);
            EXPECT_TRUE(chisel->IsHitting());
            EXPECT_NEAR(aimerScale(), 0, 1e-4f);
            Frames(1);
            ExpectNear(chisel->node().position(), from);
            backAt = from;
            // Within a section the next element is ready at once; after a section's last one the chisel
            // sets off to the next rest.
            const bool sectionGoesOn = left > 1;
            EXPECT_EQ(bool(focused()), sectionGoesOn);
            EXPECT_EQ(chisel->IsHitting(), !sectionGoesOn && section == 0);
        }
        if (section == 0) {
            // The turntable turns to the next section over 1 s while the chisel travels to its rest;
            // nothing is focused meanwhile, whatever the aim covers.
            Seconds(0.5f);
            EXPECT_FALSE(focused());
            EXPECT_NEAR(aimerScale(), 0, 1e-4f);
            Seconds(0.5f);
            EXPECT_NEAR(DeltaAngle(0, model->basePos->eulerAngles().y), SectionYaw(1), 0.01f);
            ExpectNear(chisel->node().position(), SectionChiselPos(1));
            EXPECT_FALSE(chisel->IsHitting());
            EXPECT_TRUE(focused());
        }
    }

    // Carving is over: the engine is told (with sculpting as the model's last art phase the piece is
    // done and the phase stays current), every chip vanishes and the chisel flies up.
    EXPECT_FALSE(focused());
    EXPECT_TRUE(log.Contains("Reporting lev completed in done 1-1 SCULPTING"));
    ASSERT_FALSE(analytics.events.empty());
    EXPECT_EQ(analytics.events.back(), (RecordingAnalytics::Event{RecordingAnalytics::Kind::LevelComplete, "1-1", 0}));
    EXPECT_EQ(&engine->CurrentGameplay(), sculpting);
    Seconds(0.5f);
    EXPECT_EQ(chips(), 0);
    Seconds(0.55f);
    ExpectNear(chisel->node().position(), backAt + Vec3(0, 15, 0));

    // The finished phase leaves the pointer alone: no drag pulls the chisel back into view.
    Release();
    Hold({540, 960});
    Hold({700, 1200});
    ExpectNear(chisel->node().position(), backAt + Vec3(0, 15, 0));
}

TEST_F(SculptingGameplayTest, TheLastStrikeHandsTheModelToTheNextArtPhase) {
    sculpttest::TestModelOptions options;
    options.sections = {1};
    options.lastArtGameplay = GT::Spraying;
    Build(options);
    Seconds(2.6f);
    Hold(pointer);
    ASSERT_TRUE(focused());
    ASSERT_TRUE(AimAt(focused()->node().position()));
    const float k = Evaluate(Ease::InQuad, kDt / 0.2f);
    const Vec3 from = (chisel->node().position() - k * focused()->node().position()) / (1 - k);
    Seconds(0.5f);

    EXPECT_EQ(engine->CurrentGameplay().gameplayType, GT::Spraying);
    EXPECT_FALSE(sculpting->node().activeSelf());
    EXPECT_EQ(model->node().parent(), &engine->CurrentGameplay().node());
    Seconds(1.05f);
    ExpectNear(chisel->node().position(), from + Vec3(0, 15, 0));
}

}  // namespace
}  // namespace chiselry
