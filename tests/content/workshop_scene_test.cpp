// The game scene as the executable builds it, with the shipped models and sounds: it starts play on its
// first frame, and what the player sees lines up — the chisel's reach on screen, the pointer meeting the
// touch surface, the bidders under their bubbles, the piece framed in its photo.
#include "content/workshop_scene.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "auction/animated_person.h"
#include "auction/auction_gameplay.h"
#include "auction/auction_rules.h"
#include "auction/auction_screen.h"
#include "auction/price_bubble.h"
#include "colouring/brush.h"
#include "colouring/painting_gameplay.h"
#include "colouring/spray.h"
#include "colouring/spraying_gameplay.h"
#include "content/auction_hall.h"
#include "content/model_loader.h"
#include "content/offcut_burst.h"
#include "content/waving_arm.h"
#include "game/game_engine.h"
#include "level/camera_mover.h"
#include "level/painted_part.h"
#include "platform/analytics.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/mesh.h"
#include "platform/node.h"
#include "platform/paint/line_painter.h"
#include "platform/paint/particle_painter.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/rect_transform.h"
#include "platform/scene.h"
#include "platform/store/memory_preference_store.h"
#include "screens/gui_controller.h"
#include "sculpting/chisel.h"
#include "level/camera_mover.h"
#include "sculpting/random_shatter.h"
#include "level/sculpture_model.h"
#include "sculpting/sculpting_gameplay.h"

namespace chiselry {
namespace {

namespace fs = std::filesystem;
using Kind = RecordingAnalytics::Kind;

const fs::path kAssets = CHISELRY_ASSETS_DIR;
constexpr float kDt = 1 / 60.0f;
constexpr Screen kPhone{540, 960};
// The layer bit of the touch surface, layer 8, so that rays cast with it pass by the other layers.
constexpr uint32_t kTouchMask = 1u << 8;

bool OnScreen(Vec3 viewport, float margin = 0) {
    return viewport.z > 0 && viewport.x >= margin && viewport.x <= 1 - margin && viewport.y >= margin && viewport.y <= 1 - margin;
}

std::array<Vec3, 8> Corners(const Bounds& b) {
    std::array<Vec3, 8> c;
    // The three bits of i pick max or min per axis: i = 5 is binary 101, so max.x, min.y, max.z.
    // With all eight corners in view the whole box is, since it is convex.
    for (int i = 0; i < 8; ++i) c[static_cast<size_t>(i)] = {i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z};
    return c;
}

// Sets up a scene with an in-memory log, store and analytics for a test to build the workshop in.
// The level and photo suites derive from it, and GoogleTest runs the suite set-up for each of them
// too, so the models are loaded afresh per suite and released after its last test.
class WorkshopSceneTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { shipped = std::make_unique<ModelTemplateList>(LoadAllModelTemplates(kAssets)); }
    static void TearDownTestSuite() { shipped.reset(); }

    // The shipped models, loaded once for the suite unless a test wants the loading path itself.
    void Build(const WorkshopOptions& options) {
        // Screen, store and analytics go in before the build, so that the workshop finds them in
        // place from its start.
        scene.screen() = kPhone;
        scene.SetPreferences(&store);
        scene.SetAnalytics(&analytics);
        w = BuildWorkshop(scene, options);
    }
    // An index of -1 leaves the choice to the stored level; 0 or more overrides it, as the level
    // cases show with 3 over a stored 5.
    void BuildShipped(int32_t level = -1) { Build({.assetsDir = kAssets, .models = shipped->models, .currentModelIndex = level}); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.RunFrame(kDt);
    }
    // Null until the first frame has run, so tests run a frame before they use it.
    [[nodiscard]] Ref<SculptureModel> model() const { return w.engine->SculptedModel(); }
    [[nodiscard]] int errors() const {
        return static_cast<int>(std::count_if(log.entries.begin(), log.entries.end(), [](const auto& e) { return e.level == LogLevel::Error; }));
    }

    static inline std::unique_ptr<ModelTemplateList> shipped;
    // The scene is given pointers to the store and analytics, and members are destroyed in reverse
    // order, so these must stay declared above it.
    MemoryLogSink log;
    MemoryPreferenceStore store;
    RecordingAnalytics analytics;
    Scene scene;
    Workshop w;
};

TEST_F(WorkshopSceneTest, LoadsTheShippedModelsAndStartsPlayOnTheFirstFrame) {
    // An empty model list makes the workshop load the models from the folder itself, the path that
    // BuildShipped skips.
    Build({.assetsDir = kAssets, .models = {}});
    ASSERT_TRUE(w.playable());
    EXPECT_EQ(w.errors, std::vector<std::string>{});
    EXPECT_EQ(w.engine->modelTemplates.size(), shipped->models.size());
    EXPECT_FALSE(model()) << "nothing plays before the first frame";

    Frames(1);
    EXPECT_TRUE(log.Contains("Reporting lev started 1 SCULPTING"));
    ASSERT_EQ(analytics.events.size(), 1u);
    EXPECT_EQ(analytics.events[0], (RecordingAnalytics::Event{Kind::LevelStarted, "1-1", 0}));
    ASSERT_TRUE(model());
    EXPECT_EQ(model()->settings.modelName, shipped->models.front()->settings.modelName);
    EXPECT_EQ(model()->node().parent(), &w.sculpting->node());
    EXPECT_TRUE(model()->node().activeInHierarchy());
    EXPECT_TRUE(w.sculpting->focusedElement()) << "the first element is focused";

    Frames(240);  // the camera's glide, the chisel to its first rest
    EXPECT_FALSE(w.chisel->IsHitting());
    EXPECT_EQ(errors(), 0);
}

// The stored level, or the scene's own index, picks the model; the levels cycle through the shipped models.
struct LevelCase {
    // Counted from 0, while the label counts from 1: stored level 2 is reported as 3-1.
    int storedLevel;
    int32_t sceneIndex;
    size_t model;  // the shipped model it plays, counted on past the last one as the levels are
    const char* label;
};
class WorkshopLevelTest : public WorkshopSceneTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(WorkshopLevelTest, PlaysTheModelOfTheLevel) {
    const LevelCase& c = GetParam();
    store.SetInt("level", c.storedLevel);
    BuildShipped(c.sceneIndex);
    Frames(1);
    ASSERT_TRUE(model());
    ASSERT_GT(shipped->models.size(), 3u);
    // Models repeat but labels go on: with 7 models, level 9 would play index 2 and still be
    // reported as 10-1.
    EXPECT_EQ(model()->settings.modelName, shipped->models[c.model % shipped->models.size()]->settings.modelName);
    ASSERT_FALSE(analytics.events.empty());
    EXPECT_EQ(analytics.events[0].level, c.label);
}

INSTANTIATE_TEST_SUITE_P(Levels, WorkshopLevelTest,
                         ::testing::Values(LevelCase{2, -1, 2, "3-1"}, LevelCase{5, -1, 5, "6-1"}, LevelCase{5, 3, 3, "4-1"},
                                           LevelCase{9, -1, 9, "10-1"}, LevelCase{40, -1, 40, "41-1"}));

TEST_F(WorkshopSceneTest, SetsEveryReferenceTheEngineAndThePhasesRead) {
    BuildShipped();
    const GameEngine& e = *w.engine;
    EXPECT_EQ(e.gui, w.ui.gui);
    EXPECT_EQ(e.viewCamera, w.viewCamera);
    EXPECT_EQ(e.photoCamera, w.photoCamera);
    ASSERT_TRUE(e.cameraMover);
    // The mover sits on the camera's own node, so moving its node moves the view.
    EXPECT_EQ(&e.cameraMover->node(), &w.viewCamera->node());
    EXPECT_TRUE(e.confetti && e.auctionConfetti && e.coinParticles);
    EXPECT_EQ(e.currentModelIndex, -1);
    EXPECT_EQ(e.gameplays[0], w.sculpting);
    EXPECT_EQ(e.gameplays[1], w.spraying);
    EXPECT_EQ(e.gameplays[2], w.painting);
    EXPECT_EQ(e.gameplays[3], w.auction);
    EXPECT_FALSE(w.photoCamera->node().activeSelf());

    const SculptingGameplay& s = *w.sculpting;
    EXPECT_EQ(s.gameplayType, GameplayType::Sculpting);
    EXPECT_TRUE(s.newModelPos && s.startCamPos && s.sculptingCamPos && s.chiselStartPos && s.chiselSculptPos);
    EXPECT_EQ(s.chisel, w.chisel);
    EXPECT_EQ(s.workshopScene, w.workshopScene);
    EXPECT_EQ(s.viewCamera, w.viewCamera);
    EXPECT_EQ(s.cameraMover, e.cameraMover);
    ASSERT_TRUE(w.chisel->aimPos);
    EXPECT_EQ(w.chisel->aimPos->parent(), &w.chisel->node());

    const AuctionGameplay& a = *w.auction;
    EXPECT_EQ(a.gameplayType, GameplayType::Auction);
    EXPECT_TRUE(a.newModelPos && a.initialCamPos && a.auctionCamPos);
    EXPECT_EQ(a.cameraMover, e.cameraMover);
    EXPECT_EQ(a.screen, w.ui.auctionScreen);
    EXPECT_EQ(a.workshopScene, w.workshopScene);

    const SprayingGameplay& sp = *w.spraying;
    EXPECT_EQ(sp.gameplayType, GameplayType::Spraying);
    EXPECT_TRUE(sp.hasCompletionBar && sp.newModelPos);
    EXPECT_EQ(sp.spray, w.spray);
    EXPECT_EQ(sp.particles, w.spray->particles);
    EXPECT_EQ(sp.viewCamera, w.viewCamera);
    ASSERT_TRUE(w.spray->rend && w.spray->paintSphere && w.spray->outOfScreenPos && w.spray->defOnScreenPos);
    EXPECT_GE(w.spray->rend->materials.size(), 3u);
    const auto* jet = w.spray->particles->node().Get<ParticlePainter>();
    ASSERT_NE(jet, nullptr);
    EXPECT_EQ(jet->sphere, w.spray->paintSphere);
    // A mask with this one bit lets the particles hit just the layer meant for spraying; the line
    // painter below is held to kStepLayer in the same way.
    EXPECT_EQ(w.spray->particles->collisionMask, 1u << PaintedPart::kSprayLayer);
    const PaintingGameplay& pa = *w.painting;
    EXPECT_EQ(pa.gameplayType, GameplayType::Painting);
    EXPECT_TRUE(pa.hasCompletionBar && pa.newModelPos);
    EXPECT_EQ(pa.brush, w.brush);
    EXPECT_EQ(pa.secondPoint, w.secondPoint);
    EXPECT_EQ(pa.startCamPos, s.startCamPos);
    EXPECT_EQ(pa.cameraMover, e.cameraMover);
    ASSERT_TRUE(pa.painter && w.brush->mat && w.brush->paintSphere);
    EXPECT_EQ(pa.painter->to, w.secondPoint);
    EXPECT_EQ(pa.painter->layerMask, 1u << PaintedPart::kStepLayer);
    // If the can or brush hung under its phase's node, switching that node off would hide it at
    // once.
    EXPECT_FALSE(w.spray->node().IsChildOf(w.spraying->node())) << "the can glides away after its phase";
    EXPECT_FALSE(w.brush->node().IsChildOf(w.painting->node()));

    EXPECT_EQ(w.touchSurface->layer, 8);
    EXPECT_TRUE(w.touchSurface->Get<BoxCollider>());
    EXPECT_FALSE(w.touchSurface->Get<MeshRenderer>()) << "the touch surface is not drawn";
    for (const int layer : {0, 10, 13})
        EXPECT_TRUE(scene.physics().GetIgnoreLayerCollision(8, layer)) << "chips fly through the touch surface, layer " << layer;
    const auto& bubbles = w.ui.auctionScreen->bubbles;
    ASSERT_GE(bubbles.size(), static_cast<size_t>(kAuctionBidders));
    EXPECT_GE(w.bidders.size(), static_cast<size_t>(kAuctionBidders));
    for (const Ref<PriceBubble>& bubble : bubbles) {
        EXPECT_EQ(bubble->auction, w.auction);
        ASSERT_TRUE(bubble->person);
        ASSERT_TRUE(bubble->person->animator);
        EXPECT_TRUE(bubble->person->animator->HasParameter("wave"));
        const Node* arm = bubble->person->node().Find(kWavingArm);
        ASSERT_TRUE(arm) << "the arm that rises";
        ASSERT_TRUE(arm->Get<WavingArm>());
        // The arm has to watch its own figure's animator, the one whose wave parameter was checked
        // above; with another's it would rise when the wrong bidder waves.
        EXPECT_EQ(arm->Get<WavingArm>()->animator, bubble->person->animator);
    }
}

TEST_F(WorkshopSceneTest, TheChiselsReachAndTheOffcutAreOnScreenAtTheCarvingPose) {
    BuildShipped();
    // 150 frames are 2.5 seconds, past the 2-second glide, so the position below can be compared
    // exactly.
    Frames(150);  // the camera's 2 s glide and the chisel's trip to its rest
    const Camera& cam = *w.viewCamera;
    EXPECT_NEAR(cam.fieldOfView, 67.317f, 0.01f) << "set from the phone's proportions";
    EXPECT_EQ(cam.node().position(), w.sculpting->sculptingCamPos->position());
    const float z = w.chisel->node().position().z;
    EXPECT_FLOAT_EQ(z, kChiselDepth);
    // The corners of the chisel's reach, 5.4 wide and 5.5 high, at the depth where it works. A
    // flat rectangle is in view when its four corners are, so the inside needs no test.
    for (const Vec2 corner : {Vec2(-2.7f, 1), Vec2(2.7f, 1), Vec2(-2.7f, 6.5f), Vec2(2.7f, 6.5f)}) {
        const Vec3 v = cam.WorldToViewportPoint({corner, z});
        EXPECT_TRUE(OnScreen(v, 0.02f)) << corner.x << ", " << corner.y << " at " << v.x << ", " << v.y;
    }
    const Ref<RandomShatter>& offcut = w.offcut->shutter();
    ASSERT_TRUE(offcut && offcut->objectToShatter);
    EXPECT_TRUE(OnScreen(cam.WorldToViewportPoint(offcut->objectToShatter->position()), 0.05f));
    std::vector<MeshRenderer*> chunks;
    model()->woodBlock->GetAllInChildren(chunks);
    ASSERT_FALSE(chunks.empty());
    // The corners of a world box can stick out beyond the mesh, so this check is somewhat stricter
    // than what the eye needs.
    for (const MeshRenderer* chunk : chunks)
        for (const Vec3 p : Corners(chunk->worldBounds())) EXPECT_TRUE(OnScreen(cam.WorldToViewportPoint(p), 0.05f));
}

TEST_F(WorkshopSceneTest, PointerRaysAcrossTheScreenMeetTheTouchSurfaceAtTheChiselsDepth) {
    BuildShipped();
    // The passes add up: one frame, then 150 more, with both camera poses tested against the same
    // surface.
    for (const int frames : {1, 150}) {  // the start pose, then the carving pose
        Frames(frames);
        for (const Vec2 at : {Vec2(270, 480), Vec2(0, 0), Vec2(540, 960), Vec2(0, 960), Vec2(540, 0)}) {
            // The mask limits the ray to the touch surface's layer, so anything on another layer
            // in front of it cannot stop the ray. The screen's four corners and centre must all
            // hit, which means the surface fills the view.
            const auto hit = scene.physics().Raycast(w.viewCamera->ScreenPointToRay(at), 100, kTouchMask);
            ASSERT_TRUE(hit) << at.x << ", " << at.y;
            EXPECT_EQ(hit->node, w.touchSurface);
            // Rays slant towards the corners, yet they must all meet the surface at one z, so that
            // a pointer position maps to a point at the chisel's depth.
            EXPECT_NEAR(hit->point.z, kChiselDepth, 1e-3f);
        }
    }
}

TEST_F(WorkshopSceneTest, BiddersStandUnderTheirBubblesAndThePieceOnThePodium) {
    BuildShipped();
    Frames(1);
    // The hall as the auction camera sees it, with the piece moved in as the auction's activation does.
    w.engine->cameraMover->SetOn(*w.auction->auctionCamPos);
    // Puts the auction in place by hand instead of playing through the earlier phases: the phase
    // is woken, given the piece, and then the piece is prepared, which must leave its base on the
    // podium.
    w.auction->node().SetActive(true);
    w.auction->SetModel(model());
    model()->PrepareForAuction();
    const Camera& cam = *w.viewCamera;

    float lowestBubble = 1;
    const auto& bubbles = w.ui.auctionScreen->bubbles;
    for (size_t i = 0; i < bubbles.size(); ++i) {
        const RectTransform& rect = *bubbles[i]->Get<RectTransform>();
        const Vec2 rootSize = rect.root()->size();
        // Turns units from the root's centre into viewport fractions: in a root 1080 wide, x =
        // -270 gives 0.5 - 0.25 = 0.25.
        const Vec2 centre = Vec2(0.5f) + rect.centreInRoot() / rootSize;
        const Vec2 half = 0.5f * rect.size / rootSize;
        lowestBubble = std::min(lowestBubble, centre.y - half.y);
        // The top of the head: the figure's highest point.
        Bounds figure{Vec3(1e9f), Vec3(-1e9f)};
        // The box above starts inside out, so the first corner taken in sets both its ends.
        std::vector<MeshRenderer*> parts;
        bubbles[i]->person->node().GetAllInChildren(parts, true);
        for (const MeshRenderer* part : parts)
            for (const Vec3 p : Corners(part->worldBounds())) figure.Encapsulate(p);
        const Vec3 head = cam.WorldToViewportPoint({figure.center().x, figure.max.y, figure.center().z});
        // half.x is half the bubble's width, so the head may stray a quarter of the width: 0.05
        // for a bubble 0.2 wide.
        EXPECT_NEAR(head.x, centre.x, half.x * 0.5f) << "bidder " << i;
        EXPECT_LT(head.y, centre.y - half.y) << "bidder " << i << " pokes into its bubble";
        // Together with the line above, this leaves the head a gap of up to 0.06 of the screen's
        // height, about 58 of 960 pixels.
        EXPECT_GT(head.y, centre.y - half.y - 0.06f) << "bidder " << i << " far below its bubble";
    }

    const Node& podiumTop = *w.auction->node().Find("Hall/Podium/Top");
    EXPECT_NEAR(model()->basePos->position().y, podiumTop.Get<MeshRenderer>()->worldBounds().max.y, 1e-3f);
    const Collider& figure = *model()->animalModels.front()->Get<Collider>();
    for (const Vec3 p : Corners(figure.bounds())) {
        const Vec3 v = cam.WorldToViewportPoint(p);
        EXPECT_TRUE(OnScreen(v));
        EXPECT_LT(v.y, lowestBubble) << "the piece stands clear of the bubbles";
    }
}

class WorkshopPhotoTest : public WorkshopSceneTest, public ::testing::WithParamInterface<int> {};

// The photo camera aims at the piece as set up, and the photo the engine takes holds the whole figure.
TEST_P(WorkshopPhotoTest, ThePhotoCameraLooksAtThePieceAndFramesTheFigure) {
    // The parameter goes in as the scene's index, so it picks the piece whatever the store holds.
    BuildShipped(GetParam());
    Frames(1);
    Camera& photo = *w.photoCamera;
    const Vec3 centre = model()->GetCenterPos();
    const Vec3 toCentre = glm::normalize(centre - photo.node().position());
    // For unit vectors the dot product is the cosine of the angle between them: above 0.9962 means
    // less than 5 degrees off.
    EXPECT_GT(glm::dot(photo.node().forward(), toCentre), std::cos(glm::radians(5.0f))) << model()->settings.modelName;

    model()->SetForPhoto();
    Frames(40);
    w.engine->SnapScreenshot();
    EXPECT_FALSE(photo.node().activeSelf());
    // The square target replaces the phone's 9:16 shape in the projection, so the viewport test
    // below measures the photo's own frame.
    photo.targetTexture = std::make_shared<Texture>(800, 800);  // the photo's proportions
    // The figure's meshes, its painted parts' included.
    std::vector<MeshRenderer*> meshes;
    model()->animalModels.front()->GetAllInChildren(meshes);
    ASSERT_FALSE(meshes.empty());
    for (const MeshRenderer* mesh : meshes)
        for (const Vec3 p : Corners(mesh->worldBounds()))
            EXPECT_TRUE(OnScreen(photo.WorldToViewportPoint(p), 0.03f)) << model()->settings.modelName << " " << mesh->node().path();
}

// Every shipped piece, in level order.
std::vector<int> ShippedLevels() {
    // Runs while GoogleTest registers the tests, before the suite has loaded its models, so it
    // counts the folders instead. Three folders give levels 0, 1 and 2; loose files are passed
    // over.
    std::vector<int> levels;
    std::error_code ec;
    for (fs::directory_iterator it(kAssets / "models", ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory()) levels.push_back(static_cast<int>(levels.size()));
    return levels;
}

INSTANTIATE_TEST_SUITE_P(Models, WorkshopPhotoTest, ::testing::ValuesIn(ShippedLevels()));

// Every art phase is there, so a piece may end with any of them.
TEST_F(WorkshopSceneTest, PlaysModelsEndingWithEveryArtPhase) {
    // Copies, because the shipped templates are shared by the whole suite and a changed setting
    // would carry over into later tests.
    auto sprayed = std::make_shared<ModelTemplate>(*shipped->models[0]);
    sprayed->settings.lastArtGameplay = GameplayType::Spraying;
    auto painted = std::make_shared<ModelTemplate>(*shipped->models[1]);
    painted->settings.lastArtGameplay = GameplayType::Painting;
    Build({.assetsDir = kAssets, .models = {sprayed, painted, shipped->models[0]}});
    EXPECT_TRUE(w.errors.empty());
    EXPECT_EQ(w.engine->modelTemplates.size(), 3u);
}

TEST_F(WorkshopSceneTest, StaysClosedWithoutAModelToPlay) {
    const TempDir folder;
    const std::filesystem::path empty = folder.path;
    // The folder exists but holds nothing, so loading runs and finds no model.
    std::filesystem::create_directories(empty / "models");
    Build({.assetsDir = empty, .models = {}});
    EXPECT_FALSE(w.playable());
    EXPECT_FALSE(w.root->activeSelf());
    Frames(5);
    EXPECT_TRUE(analytics.events.empty());
    EXPECT_TRUE(log.Contains("No model to play: the workshop stays closed"));
}

}  // namespace
}  // namespace chiselry
