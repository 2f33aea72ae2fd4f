/*
 * Runs a particle jet at two parts standing one behind the other and checks that paint lands on
 * the part struck, where it was struck. The `can` node carries the jet, the sphere that gives the
 * stamp its radius and colour, and the painter that takes up the jet's collisions. Tests start the
 * jet, step the scene frame by frame and then read the painter's hits, the counters and the
 * pixels.
 */
#include "platform/paint/particle_painter.h"

#include <gtest/gtest.h>

#include "paint_meshes.h"
#include "platform/paint/painting_set.h"
#include "platform/physics/mesh_collider.h"
#include "platform/scene.h"

namespace chiselry {
namespace {

constexpr float kDt = 1 / 60.0f;
constexpr int kPartLayer = 10;

// A jet two units in front of a square part, aimed at its middle.
class ParticlePainterTest : public ::testing::Test {
protected:
    ParticlePainterTest() {
        for (Node* n : {&part, &other}) {
            auto& r = n->Add<MeshRenderer>();
            r.mesh = painttest::MakeSquare();
            r.materials = {std::make_shared<Material>(), std::make_shared<Material>()};
            n->Add<MeshCollider>();
            n->layer = kPartLayer;
        }
        other.SetPosition({0, 0, 1});  // right behind the part
        set = AddPaintingSet(part, 1, 128);
        otherSet = AddPaintingSet(other, 1, 128);
        can.SetPosition({0.5f, 0.5f, -2});
        jet.startSpeed = 8;
        jet.coneAngle = 3;
        jet.emissionRate = 300;
        // Both parts are on this layer, so the jet may strike either; only their order along z
        // shields the second.
        jet.collisionMask = 1u << kPartLayer;
        sphere.radius = 0.03f;
        sphere.color = {0, 0.5f, 1, 1};
    }
    void Seconds(float s) {
        // Cuts off to whole frames, so the time run may fall a frame short of `s`.
        for (int i = 0; i < static_cast<int>(s / kDt); ++i) scene.RunFrame(kDt);
    }

    Scene scene;
    Node& part = scene.CreateNode("part");
    Node& other = scene.CreateNode("other");
    Node& can = scene.CreateNode("can");
    ParticleSystem& jet = can.Add<ParticleSystem>();
    PaintSphere& sphere = can.Add<PaintSphere>();
    ParticlePainter& painter = can.Add<ParticlePainter>();
    PaintingSet set, otherSet;
};

TEST_F(ParticlePainterTest, ParticlesPaintWhereTheyStrikeThePartTheyStrike) {
    jet.Play();
    Seconds(0.5f);
    // Two units at speed 8 take 0.25 s, so about half of the 150 particles sent out in half a
    // second have arrived.
    EXPECT_GT(painter.hits, 50) << "those that arrived in the half second";
    EXPECT_GT(set.counter->alphaRatio(), 0.005f);
    EXPECT_EQ(otherSet.counter->alphaRatio(), 0) << "the part behind is shielded";
    // Within the jet's cone: 3 degrees over two units reach 0.105 from the middle.
    const Texture& t = *set.texture->texture();
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            if (t.pixels[(static_cast<size_t>(y) * 128 + static_cast<size_t>(x)) * 4 + 3] == 0) continue;
            EXPECT_LT(glm::length(Vec2((x + 0.5f) / 128, (y + 0.5f) / 128) - Vec2(0.5f)), 0.106f + sphere.radius) << x << "," << y;
        }
    EXPECT_EQ(t.pixels[(64 * 128 + 64) * 4 + 2], 255) << "the jet's colour in the middle";
}

TEST_F(ParticlePainterTest, AnUnmarkedPartStopsTheJetWithoutTakingPaint) {
    // Switches off the mark but leaves the collider, so the part still shields the one behind it.
    set.paintable->SetEnabled(false);
    jet.Play();
    Seconds(0.5f);
    EXPECT_EQ(painter.hits, 0);
    EXPECT_EQ(set.counter->alphaRatio(), 0);
    EXPECT_EQ(otherSet.counter->alphaRatio(), 0);
}

TEST_F(ParticlePainterTest, ADisabledOrDestroyedPainterLeavesTheJetHarmless) {
    painter.SetEnabled(false);
    jet.Play();
    Seconds(0.3f);
    EXPECT_EQ(set.counter->alphaRatio(), 0);
    painter.SetEnabled(true);
    Seconds(0.3f);
    EXPECT_GT(set.counter->alphaRatio(), 0);
    scene.Destroy(painter);
    Seconds(0.3f);
    // The jet outlives the painter, so the callback has to go with it; otherwise the next strike
    // would call into a destroyed component.
    EXPECT_FALSE(jet.onCollision);
}

TEST_F(ParticlePainterTest, AJetOnAnotherNodeSetAfterwardsIsTakenUpOnTheNextFrame) {
    Node& nozzle = scene.CreateNode("nozzle");
    nozzle.SetPosition({0.5f, 0.5f, -2});
    auto& other = nozzle.Add<ParticleSystem>();
    other.startSpeed = 8;
    other.coneAngle = 3;
    other.emissionRate = 300;
    other.collisionMask = 1u << kPartLayer;
    // `jet` is not played in this test, so the hits counted below come from the nozzle's system.
    painter.particles = &other;
    other.Play();
    Seconds(0.5f);
    EXPECT_GT(painter.hits, 50);
    EXPECT_FALSE(jet.onCollision) << "the painter's own system is let go";
}

}  // namespace
}  // namespace chiselry
