/*
 * Steps one emitter through frames of a fixed 1/60 s and checks how many particles live, where
 * they are and what they hit. A test sets the system's fields, calls Play and lets Seconds run
 * whole frames, so results depend on simulated time, not on the clock. The collision fixture adds
 * a wall in the path of the jet and gathers the hits that the callback receives.
 */
#include "platform/particle_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/log.h"
#include "platform/mesh.h"
#include "platform/physics/box_mesh.h"
#include "platform/physics/mesh_collider.h"
#include "platform/scene.h"

namespace chiselry {
namespace {

constexpr float kDt = 1 / 60.0f;

// One emitter at the origin facing +z; nothing emits until a test says so.
class ParticleSystemTest : public ::testing::Test {
protected:
    ParticleSystemTest() {
        ps.emissionRate = 0;
        // Longer than the longest run between two clears (3 s), so particles die of age only where
        // a test shortens this.
        ps.startLifetime = 10;
    }
    void Seconds(float s) {
        // Rounded, not truncated: 0.5 s must give 30 frames even if the float division lands just
        // under 30.
        for (long i = 0, n = std::lround(s / kDt); i < n; ++i) scene.RunFrame(kDt);
    }

    MemoryLogSink log;
    Scene scene;
    Node& emitter = scene.CreateNode("emitter");
    ParticleSystem& ps = emitter.Add<ParticleSystem>();
};

TEST_F(ParticleSystemTest, EmitsItsRateAndABurstEveryCycle) {
    struct Case {
        float rate;
        int burst;
        bool looping;
        float seconds;
        int expected;
        bool playing;
    };
    // The counts rest on a cycle of 1 s, the duration being left alone: 20/s for 1 s plus a burst
    // of 5 is 25, and a looping burst of 12 has come twice by 1.5 s.
    for (const Case& c : {Case{30, 0, true, 1, 30, true}, Case{0, 12, true, 0.5f, 12, true}, Case{0, 12, true, 1.5f, 24, true},
                          Case{0, 12, false, 2.5f, 12, false}, Case{20, 5, false, 3, 25, false}}) {
        SCOPED_TRACE(::testing::Message() << c.rate << "/s, burst " << c.burst << ", looping " << c.looping << ", " << c.seconds << " s");
        ps.Stop();
        ps.Clear();
        ps.emissionRate = c.rate;
        ps.burstCount = c.burst;
        ps.looping = c.looping;
        ps.Play();
        Seconds(c.seconds);
        EXPECT_NEAR(ps.particleCount(), c.expected, 1);
        EXPECT_EQ(ps.isPlaying(), c.playing);
    }
}

TEST_F(ParticleSystemTest, ParticlesFlyFromTheEmitterOnTheirOwn) {
    emitter.SetPosition({1, 2, 3});
    emitter.SetEulerAngles({0, 90, 0});  // forward is now +x
    ps.coneAngle = 0;
    ps.startSpeed = 2;
    ps.gravityModifier = 1;
    ps.startColor = {1, 0, 0, 1};
    ps.startSize = 0.25f;
    ps.burstCount = 1;
    ps.Play();
    Seconds(0.5f);
    emitter.SetPosition({-5, 0, 0});  // the particle does not follow
    ps.startColor = {0, 0, 1, 1};     // nor does it change colour
    Seconds(0.5f);

    ASSERT_EQ(ps.particleCount(), 1);
    const Particle& p = ps.particles()[0];
    const float t = 1;
    const Vec3 expected = Vec3(1, 2, 3) + Vec3(2 * t, 0, 0) + Vec3(0, -0.5f * ParticleSystem::kGravity * t * t, 0);
    EXPECT_NEAR(glm::distance(p.position, expected), 0, 1e-3f);
    // A frame is 0.017 s, so this also shows that the burst is born at the start of the first
    // frame and ages through all of it.
    EXPECT_NEAR(p.age, t, 1e-3f);
    EXPECT_EQ(p.color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(p.size, 0.25f);
}

TEST_F(ParticleSystemTest, DirectionsSpreadOverTheWholeConeAndNoFurther) {
    ps.coneAngle = 30;
    ps.burstCount = 300;
    ps.Play();
    scene.RunFrame(kDt);
    ASSERT_EQ(ps.particleCount(), 300);
    float widest = 0;
    for (const Particle& p : ps.particles()) widest = std::max(widest, glm::degrees(std::acos(glm::normalize(p.velocity).z)));
    EXPECT_LE(widest, 30.01f);
    // coneAngle counts from the axis: taken as the full opening, it would give 15 degrees at most
    // and fail here.
    EXPECT_GT(widest, 25.0f);
}

TEST_F(ParticleSystemTest, ParticlesDieAtTheEndOfTheirLifetime) {
    ps.startLifetime = 0.5f;
    ps.burstCount = 5;
    ps.looping = false;
    // Longer than the run, so the particles vanish by age and not because the system has finished.
    ps.duration = 5;
    ps.Play();
    Seconds(0.4f);
    EXPECT_EQ(ps.particleCount(), 5);
    Seconds(0.2f);
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(ParticleSystemTest, StopLetsTheAirborneLiveClearAndDeactivationTakeThemAll) {
    ps.emissionRate = 60;
    ps.Play();
    Seconds(0.5f);
    ps.Stop();
    const int airborne = ps.particleCount();
    EXPECT_GT(airborne, 20);
    EXPECT_FALSE(ps.isPlaying());
    Seconds(0.5f);
    EXPECT_EQ(ps.particleCount(), airborne);
    ps.Clear();
    EXPECT_EQ(ps.particleCount(), 0);

    ps.Play();
    Seconds(0.5f);
    // No frame runs before the checks, so deactivating has to clear and stop at once.
    emitter.SetActive(false);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
}

TEST_F(ParticleSystemTest, NoMoreThanMaxParticlesAreAlive) {
    ps.maxParticles = 10;
    ps.emissionRate = 100;
    ps.burstCount = 50;
    ps.Play();
    Seconds(1);
    EXPECT_EQ(ps.particleCount(), 10);
}

TEST_F(ParticleSystemTest, ANonPositiveDurationIsRefused) {
    ps.duration = 0;
    ps.burstCount = 3;
    ps.Play();
    Seconds(0.1f);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), 0);
    ASSERT_FALSE(log.entries.empty());
    EXPECT_EQ(log.entries.back().level, LogLevel::Error);
}

// A wall mesh on layer 8 whose near face is at z = 2.5, in the way of a jet along +z.
class ParticleCollisionTest : public ParticleSystemTest {
protected:
    ParticleCollisionTest() {
        wall.layer = 8;
        wall.SetPosition({0, 0, 3});
        wall.Add<MeshRenderer>().mesh = BoxMesh({4, 4, 1});
        wall.Add<MeshCollider>();
        // At 2.5 away this cone reaches about 0.22 to each side, well within the wall's 2, so no
        // particle misses it.
        ps.coneAngle = 5;
        ps.startSpeed = 10;
        ps.burstCount = 20;
        ps.looping = false;
        ps.onCollision = [this](const RaycastHit& hit) { hits.push_back(hit); };
    }
    Node& wall = scene.CreateNode("wall");
    std::vector<RaycastHit> hits;
};

TEST_F(ParticleCollisionTest, EachParticleReportsWhereItHitsALayerOfTheMaskAndDiesThere) {
    ps.collisionMask = 1u << 8;
    ps.Play();
    Seconds(0.5f);
    ASSERT_EQ(hits.size(), 20u);
    for (const RaycastHit& hit : hits) {
        // A frame carries a particle about 0.17, so a hit this close to the face must come from
        // the path between two positions, not from where the step ends.
        EXPECT_NEAR(hit.point.z, 2.5f, 1e-3f);
        EXPECT_EQ(hit.node, &wall);
    }
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(ParticleCollisionTest, OtherLayersAreFlownThrough) {
    for (const uint32_t mask : {0u, 1u << 9}) {
        SCOPED_TRACE(mask);
        hits.clear();
        ps.Stop();
        ps.Clear();
        ps.collisionMask = mask;
        ps.Play();
        Seconds(0.5f);
        EXPECT_TRUE(hits.empty());
        ASSERT_EQ(ps.particleCount(), 20);
        // The far face is at 3.5; 0.5 s at speed 10 takes even the most slanted particle to about
        // 4.98.
        for (const Particle& p : ps.particles()) EXPECT_GT(p.position.z, 3.5f);
    }
}

}  // namespace
}  // namespace chiselry
