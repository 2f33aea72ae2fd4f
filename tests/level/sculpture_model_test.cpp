/*
 * Spawns a model into a bare scene and checks what it does without a phase: carrying its
 * template's settings, turning for the spin and the photo, returning to its first pose for the
 * auction, drawing likes and choosing the photo's centre. Turns advance with the scene's frames,
 * so a test starts one, steps the clock and then reads the turntable. Settings or templates the
 * model can't use as given show up as logged errors, which the tests count.
 */
#include "level/sculpture_model.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "level/block_section.h"
#include "level/model_template.h"
#include "game/engine_scene.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/scene.h"
#include "sculpting/test_model.h"

namespace chiselry::sculpttest {
namespace {

constexpr float kFrame = 1 / 60.0f;

float YawOf(const Node& n) { return n.eulerAngles().y; }
// Yaws are compared by their signed difference round the circle, so 359.995 and 0 match within the
// tolerance.
#define EXPECT_YAW(actual, expected) EXPECT_NEAR(DeltaAngle((expected), (actual)), 0, 0.01f)

// A model made from the sculpting tests' template, on its own in a scene: the data and poses of the piece
// need no phase. (Carving it is the sculpting phase's; see sculpting_gameplay_test.)
struct ModelScene {
    SculptureModel& Spawn(const TestModelOptions& options = {}) {
        modelTemplate = MakeTestModelTemplate(options);
        return modelTemplate->Instantiate(scene, Vec3(0), kIdentity);
    }
    void Seconds(float s) {
        // Adding a half rounds to the nearest whole frame: 0.2 s is 12 frames, and a plain cast
        // would lose one if the quotient fell just below 12.
        for (int i = 0, n = static_cast<int>(s / kFrame + 0.5f); i < n; ++i) scene.RunFrame(kFrame);
    }
    [[nodiscard]] int errors() const { return gametest::ErrorCount(log); }
    // Declared before the scene, so it exists before the scene is built and outlives it.
    MemoryLogSink log;
    Scene scene;
    ModelTemplateRef modelTemplate;
};

TEST(SculptureModelTest, InstancesCarryTheirTemplatesSettings) {
    ModelScene w;
    // The settings are changed on a copy, so the template the helper returned stays as it was.
    auto custom = std::make_shared<ModelTemplate>(*MakeTestModelTemplate());
    custom->settings.modelName = "Heron";
    custom->settings.auctionPrice = 640;
    custom->settings.lastArtGameplay = GameplayType::Painting;
    const SculptureModel& model = custom->Instantiate(w.scene, Vec3(0), kIdentity);
    EXPECT_EQ(model.settings.modelName, "Heron");
    EXPECT_EQ(model.settings.auctionPrice, 640);
    EXPECT_EQ(model.settings.lastArtGameplay, GameplayType::Painting);
}

TEST(SculptureModelTest, ThePhotoTurnsToTheChosenSectionLessTheYawDifference) {
    struct Case {
        int photoSection;
        int section;
        bool error;
    };
    // With three sections, -1 picks index 2 without complaint, while 5 is past the end and lands
    // on the same section with an error logged.
    for (const Case& c : {Case{-1, 2, false}, Case{0, 0, false}, Case{1, 1, false}, Case{5, 2, true}}) {
        SCOPED_TRACE(c.photoSection);
        ModelScene w;
        SculptureModel& model = w.Spawn({.sections = {1, 1, 1}});
        model.settings.photoSection = c.photoSection;
        model.settings.finalRotDiff = 20;
        model.StartSpinning();
        w.Seconds(0.2f);
        model.SetForPhoto();
        w.Seconds(0.6f);  // a 0.5 s turn; the spin is over
        EXPECT_YAW(YawOf(*model.basePos), SectionYaw(c.section) - 20);
        EXPECT_EQ(model.animalModels.front()->layer, 10);
        EXPECT_EQ(w.errors(), c.error ? 1 : 0);
    }
}

TEST(SculptureModelTest, TheSpinTurnsTheTurntableAt120DegreesASecondTheNegativeWay) {
    ModelScene w;
    SculptureModel& model = w.Spawn();
    const float start = YawOf(*model.basePos);
    model.StartSpinning();
    w.Seconds(0.25f);
    // From a start of 0 the yaw may read 330, since 0.25 s at 120 degrees a second is 30
    // backwards; DeltaAngle turns that into -30.
    EXPECT_NEAR(DeltaAngle(start, YawOf(*model.basePos)), -30, 0.01f);
}

TEST(SculptureModelTest, TheAuctionRestoresTheCreationPoseAfterSpinAndPhotoAndHidesThePedestal) {
    ModelScene w;
    SculptureModel& model = w.Spawn({.baseYaw = 15});
    model.StartSpinning();
    w.Seconds(0.5f);
    model.SetForPhoto();
    w.Seconds(0.6f);
    model.PrepareForAuction();
    w.Seconds(0.5f);  // nothing turns it afterwards
    // The starting yaw of 15 tells a return to the creation pose apart from a reset to zero.
    EXPECT_LT(AngleBetween(model.basePos->localRotation(), EulerToQuat({0, 15, 0})), 0.01f);
    EXPECT_FALSE(model.pedestal->activeSelf());
}

TEST(SculptureModelTest, LikesRangeFromTheBaseToTwiceTheBase) {
    ModelScene w;
    SculptureModel& model = w.Spawn();
    w.scene.random().SetSequence({0, 1, 0.5f, 0.999f});
    std::vector<int32_t> likes;
    for (int i = 0; i < 4; ++i) likes.push_back(model.DrawLikes());
    // From a base of 30, a draw of 0.999 gives 30 + 29.97, cut down to 59, so 60 needs a draw of
    // almost exactly 1.
    EXPECT_EQ(likes, (std::vector<int32_t>{30, 60, 45, 59}));
}

TEST(SculptureModelTest, ThePhotoCentreIsTheFocusPointOrElseTheFigure) {
    ModelScene w;
    SculptureModel& model = w.Spawn();
    EXPECT_NEAR(glm::distance(model.GetCenterPos(), kFigureCenter), 0, 1e-4f);
    Node& focus = w.scene.CreateNode("focus");
    focus.SetPosition({1, 2, 3});
    model.cameraScreenFocusPoint = &focus;
    EXPECT_EQ(model.GetCenterPos(), Vec3(1, 2, 3));
    // A template with neither is refused with a message, not a crash.
    model.cameraScreenFocusPoint = nullptr;
    model.animalModels.clear();
    // With no focus point and no figure, the turntable's position stands in.
    EXPECT_EQ(model.GetCenterPos(), model.basePos->position());
    EXPECT_EQ(w.errors(), 1);
}

}  // namespace
}  // namespace chiselry::sculpttest
