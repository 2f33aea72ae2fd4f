#include "level/custom_gameplay.h"

#include <gtest/gtest.h>

#include "game/game_scene.h"
#include "platform/scene.h"

namespace chiselry {
namespace {

using gametest::ScriptedPhase;
using gametest::TestModel;

void ExpectNear(Vec3 a, Vec3 b) { EXPECT_NEAR(glm::distance(a, b), 0, 1e-4f) << a.x << " " << a.y << " " << a.z; }

// Two phases whose model places sit under turned and scaled parents, so world and local poses differ.
class CustomGameplayTest : public ::testing::Test {
protected:
    CustomGameplayTest() {
        for (ScriptedPhase* phase : {&painting, &auction}) {
            Node& place = scene.CreateNode("place");
            place.SetLocalScale({2, 2, 2});
            place.SetEulerAngles({0, 45, 0});
            Node& pos = place.AddChild("newModelPos");
            pos.SetLocalPosition({1, 0, 3});
            pos.SetLocalEulerAngles({0, 30, 0});
            pos.SetLocalScale({0.5f, 0.5f, 0.5f});
            phase->newModelPos = &pos;
        }
        painting.node().SetPosition({10, 0, 0});
        auction.node().SetPosition({-5, 2, 0});
        auction.node().SetEulerAngles({0, 90, 0});
    }

    static void ExpectInPlace(const CustomGameplay& phase, const SculptureModel& model) {
        EXPECT_EQ(model.node().parent(), &phase.node());
        ExpectNear(model.node().position(), phase.newModelPos->position());
        EXPECT_NEAR(AngleBetween(model.node().rotation(), phase.newModelPos->rotation()), 0, 0.05f);
        ExpectNear(model.node().localScale(), {0.5f, 0.5f, 0.5f});
    }

    Scene scene;
    ScriptedPhase& painting = scene.CreateNode("painting").Add<ScriptedPhase>();
    ScriptedPhase& auction = scene.CreateNode("auction").Add<ScriptedPhase>();
};

// Painting hands the model to the auction: the old phase's node goes off with the model under it, and
// the taking phase shows it again at once, in its own place.
TEST_F(CustomGameplayTest, SetModelMovesTheModelIntoThePhasesPlace) {
    painting.SpawnNewModel(*TestModel("cat", GameplayType::Painting));
    Ref<SculptureModel> model = painting.model;
    ExpectInPlace(painting, *model);

    painting.Deactivate();
    EXPECT_FALSE(model->node().activeInHierarchy());
    auction.SetModel(model);
    EXPECT_EQ(auction.model, model);
    ExpectInPlace(auction, *model);
    EXPECT_TRUE(model->node().activeInHierarchy());
    EXPECT_EQ(painting.model, model);  // the old phase still names the model it last held
}

TEST_F(CustomGameplayTest, SpawnNewModelReplacesTheHeldModelWhereverItHangs) {
    painting.SpawnNewModel(*TestModel("cat", GameplayType::Painting));  // nothing held: nothing destroyed
    Ref<SculptureModel> first = painting.model;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->settings.modelName, "cat");
    EXPECT_EQ(first->settings.lastArtGameplay, GameplayType::Painting);  // the template's value, on the instance
    auction.SetModel(first);  // taken over, as it is at the auction when the next level starts

    painting.SpawnNewModel(*TestModel("dog", GameplayType::Spraying));
    Ref<SculptureModel> second = painting.model;
    EXPECT_EQ(second->settings.modelName, "dog");
    EXPECT_EQ(second->settings.lastArtGameplay, GameplayType::Spraying);
    ExpectInPlace(painting, *second);
    scene.RunFrame(1 / 60.0f);
    EXPECT_FALSE(first);
    EXPECT_EQ(auction.node().childCount(), 0);
    EXPECT_TRUE(second);
}

}  // namespace
}  // namespace chiselry
