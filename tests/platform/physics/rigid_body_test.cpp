#include "platform/physics/rigid_body.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "platform/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/box_mesh.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/scene.h"

namespace chiselry {
namespace {

constexpr float kFrame = 1 / 60.0f;

class RigidBodyTest : public ::testing::Test {
protected:
    void Run(float seconds, float dt = kFrame) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / dt)); i < n; ++i) scene.RunFrame(dt);
    }
    std::optional<RaycastHit> CastDown(Vec3 from) { return scene.physics().Raycast(Ray(from, -kUp), 100, kAllLayers); }
    Scene scene;
};

TEST_F(RigidBodyTest, FallsUnderGravityHowFarOneSecondTakesIt) {
    struct Kind {
        const char* name;
        std::function<void(Node&)> shape;
    };
    const Kind kinds[] = {
        {"no collider", [](Node&) {}},
        {"box collider", [](Node& n) { n.Add<BoxCollider>().size = {0.2f, 0.1f, 0.1f}; }},
        {"mesh collider",
         [](Node& n) {
             n.Add<MeshRenderer>().mesh = BoxMesh({0.1f, 0.1f, 0.3f});
             n.Add<MeshCollider>();
         }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        Node& chip = scene.CreateNode("chip");
        chip.SetLocalPosition({0, 10, 0});
        kind.shape(chip);
        chip.Add<RigidBody>();
        Run(1);
        // g t² / 2 = 4.905; stepping in 0.02 s makes it 5.003, well inside the tolerance.
        EXPECT_NEAR(chip.position().y, 10 - 4.905f, 0.15f);
        EXPECT_NEAR(chip.position().x, 0, 1e-5f);
        EXPECT_NEAR(chip.Get<RigidBody>()->velocity().y, -9.81f, 0.05f);
        scene.Destroy(chip);
        scene.RunFrame(kFrame);
    }
}

// A body without a collider flies outside Bullet's world; it must move as a body of the same box that
// collides with nothing moves inside it: the velocity from gravity and forces first, then the pose, with
// Bullet's limit on how far a fast spin turns in one step.
TEST_F(RigidBodyTest, WithoutAColliderMovesAsABodyThatCollidesWithNothing) {
    struct Case {
        const char* name;
        Vec3 velocity;
        Vec3 spin;  // radians per second
        Vec3 force;
        float mass;
        bool gravity;
    };
    const Case cases[] = {
        {"falling", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 1, true},
        {"thrown and spinning slowly", {3, 5, -2}, {0.5f, 1, 0}, {0, 0, 0}, 1, true},
        {"spinning faster than a step may turn", {-6, 9, 4}, {70, -80, 50}, {0, 0, 0}, 1, true},
        {"pushed, heavy, no gravity", {0, 0, 0}, {0, 0, 3}, {300, -120, 60}, 2.5f, false},
    };
    constexpr int kIgnoresAll = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene fresh;
        for (int layer = 0; layer < 32; ++layer) fresh.physics().IgnoreLayerCollision(kIgnoresAll, layer);
        // Something else in the world that lands and rests, so that Bullet's step has contacts to solve.
        fresh.CreateNode("floor").Add<BoxCollider>().size = {10, 1, 10};
        Node& lander = fresh.CreateNode("lander");
        lander.SetLocalPosition({0, 1, 0});
        lander.Add<BoxCollider>().size = Vec3(0.2f);
        lander.Add<RigidBody>();
        Node* pieces[2] = {&fresh.CreateNode("free"), &fresh.CreateNode("in the world")};
        pieces[1]->layer = kIgnoresAll;
        pieces[1]->Add<BoxCollider>().size = Vec3(0.1f);  // the box a body without a collider wears
        for (Node* piece : pieces) {
            piece->SetLocalPosition({2, 3, 1});
            piece->SetLocalEulerAngles({10, 20, 30});
            auto& body = piece->Add<RigidBody>();
            body.mass = c.mass;
            body.useGravity = c.gravity;
            body.SetVelocity(c.velocity);
            body.SetAngularVelocity(c.spin);
            body.AddForce(c.force);
        }
        for (int i = 0; i < 60; ++i) fresh.RunFrame(kFrame);
        ASSERT_GT(glm::length(pieces[1]->position() - Vec3(2, 3, 1)), 0.05f) << "the reference body moved";
        EXPECT_LT(glm::length(pieces[0]->position() - pieces[1]->position()), 1e-4f);
        EXPECT_LT(AngleBetween(pieces[0]->rotation(), pieces[1]->rotation()), 0.05f);
        const RigidBody& free = *pieces[0]->Get<RigidBody>();
        const RigidBody& reference = *pieces[1]->Get<RigidBody>();
        EXPECT_LT(glm::length(free.velocity() - reference.velocity()), 1e-4f);
        EXPECT_LT(glm::length(free.angularVelocity() - reference.angularVelocity()), 1e-3f);
    }
}

// A body that gains a collider in flight goes into Bullet's world with the velocity it had and lands on the
// floor; one that loses its collider there flies on by itself, through the floor, as fast as it was.
TEST_F(RigidBodyTest, GainingOrLosingAColliderInFlightKeepsItsFlight) {
    for (const bool gains : {true, false}) {
        SCOPED_TRACE(gains ? "gains one" : "loses it");
        Scene fresh;
        fresh.CreateNode("floor").Add<BoxCollider>().size = {10, 1, 10};  // top at y = 0.5
        Node& chip = fresh.CreateNode("chip");
        chip.SetLocalPosition({0, 3, 0});
        if (!gains) chip.Add<BoxCollider>().size = Vec3(0.2f);
        auto& body = chip.Add<RigidBody>();
        body.SetVelocity({1, 0, 0});
        for (int i = 0; i < 20; ++i) fresh.RunFrame(kFrame);
        const Vec3 before = body.velocity();
        ASSERT_LT(before.y, -2.5f) << "falling";
        if (gains)
            chip.Add<BoxCollider>().size = Vec3(0.2f);
        else
            fresh.Destroy(*chip.Get<BoxCollider>());
        fresh.RunFrame(kFrame);
        EXPECT_NEAR(body.velocity().x, 1, 1e-4f);
        EXPECT_NEAR(body.velocity().y, before.y, 9.81f * 0.02f + 1e-3f) << "a fixed step of gravity at most";
        for (int i = 0; i < 60; ++i) fresh.RunFrame(kFrame);
        if (gains)
            EXPECT_NEAR(chip.position().y, 0.6f, 0.05f) << "on the floor";
        else
            EXPECT_LT(chip.position().y, -3) << "through the floor";
    }
}

TEST_F(RigidBodyTest, AddForceActsOverOneFixedStep) {
    Node& chip = scene.CreateNode("chip");
    auto& body = chip.Add<RigidBody>();
    body.mass = 2;
    body.useGravity = false;
    body.AddForce({60, 0, 0});
    body.AddForce({40, 0, -20});
    scene.RunFrame(kFrame);  // not yet a whole fixed step: the force waits for one
    EXPECT_EQ(body.velocity(), Vec3(0));
    scene.RunFrame(kFrame);
    // F / m × 0.02 s, once.
    EXPECT_NEAR(body.velocity().x, 1.0f, 1e-5f);
    EXPECT_NEAR(body.velocity().z, -0.2f, 1e-5f);
    Run(0.5f);
    EXPECT_NEAR(body.velocity().x, 1.0f, 1e-5f);
}

TEST_F(RigidBodyTest, ALongFrameRunsOnlyAFewStepsAndDropsTheRest) {
    auto& body = scene.CreateNode("chip").Add<RigidBody>();
    body.useGravity = false;
    body.SetVelocity({1, 0, 0});
    scene.RunFrame(1.0f);
    EXPECT_NEAR(body.node().position().x, PhysicsWorld::kMaxSubSteps * 0.02f, 1e-5f);
    scene.RunFrame(0.02f);  // the dropped time does not come back later
    EXPECT_NEAR(body.node().position().x, (PhysicsWorld::kMaxSubSteps + 1) * 0.02f, 1e-5f);
}

TEST_F(RigidBodyTest, RefusesAMassThatIsNotPositive) {
    MemoryLogSink log;
    auto& body = scene.CreateNode("chip").Add<RigidBody>();
    body.useGravity = false;
    body.mass = 0;
    body.AddForce({50, 0, 0});
    scene.RunFrame(0.02f);
    EXPECT_EQ(body.mass, 1);
    EXPECT_NEAR(body.velocity().x, 1.0f, 1e-5f);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].line, "RigidBody on 'chip' cannot have mass 0; it keeps 1");
}

TEST_F(RigidBodyTest, VelocitiesMoveAndTurnTheNode) {
    Node& piece = scene.CreateNode("piece");
    auto& body = piece.Add<RigidBody>();
    body.useGravity = false;
    body.SetVelocity({2, 0, 0});
    body.SetAngularVelocity({0, 1, 0});  // radians per second
    Run(0.5f);
    EXPECT_NEAR(piece.position().x, 1, 1e-4f);
    EXPECT_NEAR(AngleBetween(piece.rotation(), kIdentity), glm::degrees(0.5f), 0.1f);
    EXPECT_NEAR(body.angularVelocity().y, 1, 1e-5f);
}

TEST_F(RigidBodyTest, ANodeMovedByHandTakesItsBodyAlong) {
    Node& chip = scene.CreateNode("chip");
    chip.SetLocalEulerAngles({30, 0, 0});
    auto& box = chip.Add<BoxCollider>();
    box.center = {0, 1, 0};  // the body turns about the box's centre, not the node
    auto& body = chip.Add<RigidBody>();
    body.useGravity = false;
    Run(0.5f);
    EXPECT_NEAR(glm::length(chip.position()), 0, 1e-5f) << "a body at rest leaves its node alone";
    EXPECT_LT(AngleBetween(chip.rotation(), EulerToQuat({30, 0, 0})), 0.01f);

    chip.SetPosition({5, 0, 0});
    body.SetVelocity({0, 0, 1});
    Run(1);
    EXPECT_NEAR(chip.position().x, 5, 1e-4f);
    EXPECT_NEAR(chip.position().z, 1, 1e-3f);
}

TEST_F(RigidBodyTest, ItsColliderRidesOnTheBodyAndStaysWhereTheBodyIsRemoved) {
    Node& chip = scene.CreateNode("chip");
    chip.SetLocalPosition({0, 10, 0});
    auto& box = chip.Add<BoxCollider>();
    box.size = {0.5f, 0.5f, 0.5f};
    auto& body = chip.Add<RigidBody>();
    Run(0.5f);
    const Vec3 fallen = chip.position();
    ASSERT_LT(fallen.y, 9);
    const auto onBody = CastDown({0, 20, 0});
    ASSERT_TRUE(onBody);
    EXPECT_EQ(onBody->collider, &box);
    EXPECT_NEAR(onBody->point.y, fallen.y + 0.25f, 1e-3f);

    scene.Destroy(body);
    scene.RunFrame(kFrame);  // the body goes at the end of this frame
    const Vec3 stopped = chip.position();
    Run(1);
    EXPECT_EQ(chip.position(), stopped);
    const auto onStatic = CastDown({0, 20, 0});
    ASSERT_TRUE(onStatic);
    EXPECT_EQ(onStatic->collider, &box);
    EXPECT_NEAR(onStatic->point.y, stopped.y + 0.25f, 1e-3f);
}

TEST_F(RigidBodyTest, LandsOnAStaticCollider) {
    Node& floor = scene.CreateNode("floor");
    floor.Add<BoxCollider>().size = {10, 1, 10};  // top at y = 0.5
    Node& chip = scene.CreateNode("chip");
    chip.SetLocalPosition({0, 3, 0});
    chip.Add<BoxCollider>();
    chip.Add<RigidBody>();
    Run(3);
    EXPECT_NEAR(chip.position().y, 1, 0.05f);
}

TEST_F(RigidBodyTest, FallsThroughALayerItIgnoresAndLandsOnOneItDoesNot) {
    constexpr int kPane = 8, kFloor = 0, kChip = 3;
    for (const bool ignoreFirst : {true, false}) {
        SCOPED_TRACE(ignoreFirst ? "ignored before the objects exist" : "ignored once they are in the world");
        Scene fresh;
        PhysicsWorld& physics = fresh.physics();
        if (ignoreFirst) physics.IgnoreLayerCollision(kPane, kChip);
        Node& floor = fresh.CreateNode("floor");
        floor.layer = kFloor;
        floor.Add<BoxCollider>().size = {10, 1, 10};  // top at y = 0.5
        Node& pane = fresh.CreateNode("pane");
        pane.layer = kPane;
        pane.SetLocalPosition({0, 2, 0});
        pane.Add<BoxCollider>().size = {10, 0.1f, 10};
        Node& chip = fresh.CreateNode("chip");
        chip.layer = kChip;
        chip.SetLocalPosition({0, 4, 0});
        chip.Add<BoxCollider>();
        chip.Add<RigidBody>();
        fresh.RunFrame(kFrame);
        if (!ignoreFirst) physics.IgnoreLayerCollision(kChip, kPane);
        EXPECT_TRUE(physics.GetIgnoreLayerCollision(kPane, kChip));
        EXPECT_TRUE(physics.GetIgnoreLayerCollision(kChip, kPane));
        EXPECT_FALSE(physics.GetIgnoreLayerCollision(kFloor, kChip));
        for (int i = 0; i < 180; ++i) fresh.RunFrame(kFrame);
        EXPECT_NEAR(chip.position().y, 1, 0.05f);

        // Rays go by their own mask: both the pane and the floor are still there for them.
        std::vector<RaycastHit> hits;
        physics.RaycastAll(Ray({3, 10, 0}, -kUp), 100, kAllLayers, hits);
        ASSERT_EQ(hits.size(), 2u);
        EXPECT_EQ(hits[0].node, &pane);
        EXPECT_EQ(hits[1].node, &floor);
        const auto onPane = physics.Raycast(Ray({3, 10, 0}, -kUp), 100, 1u << kPane);
        ASSERT_TRUE(onPane);
        EXPECT_EQ(onPane->node, &pane);
    }
}

TEST_F(RigidBodyTest, CollidesAgainWhenALayerIsNoLongerIgnored) {
    PhysicsWorld& physics = scene.physics();
    physics.IgnoreLayerCollision(8, 3);
    physics.IgnoreLayerCollision(3, 8, false);
    EXPECT_FALSE(physics.GetIgnoreLayerCollision(8, 3));
    Node& pane = scene.CreateNode("pane");
    pane.layer = 8;
    pane.Add<BoxCollider>().size = {10, 1, 10};  // top at y = 0.5
    Node& chip = scene.CreateNode("chip");
    chip.layer = 3;
    chip.SetLocalPosition({0, 3, 0});
    chip.Add<BoxCollider>();
    chip.Add<RigidBody>();
    Run(3);
    EXPECT_NEAR(chip.position().y, 1, 0.05f);
}

// A chip comes to rest on an element and sleeps; when the element is carved away, it falls to the floor
// instead of hanging where the element was.
TEST_F(RigidBodyTest, ARestingBodyFallsWhenWhatItLayOnIsRemoved) {
    Node& floor = scene.CreateNode("floor");
    floor.Add<BoxCollider>().size = {10, 1, 10};  // top at y = 0.5
    Node& element = scene.CreateNode("element");
    element.SetLocalPosition({0, 2, 0});
    element.Add<MeshRenderer>().mesh = BoxMesh();  // top at y = 2.5
    element.Add<MeshCollider>();
    Node& chip = scene.CreateNode("chip");
    chip.SetLocalPosition({0, 3.5f, 0});
    chip.Add<BoxCollider>().size = Vec3(0.2f);
    chip.Add<RigidBody>();
    Run(3);
    EXPECT_NEAR(chip.position().y, 2.6f, 0.05f);
    scene.Destroy(element);
    Run(2);
    EXPECT_NEAR(chip.position().y, 0.6f, 0.05f);
}

// A body moved by hand off what it rested on keeps none of its contacts there: past the edge of a ledge
// (a box, or a mesh's convex part) it falls, and it lands again on the floor below, stopped by it.
TEST_F(RigidBodyTest, MovedOffALedgeItFallsAndLandsOnTheFloorBelow) {
    struct Case {
        const char* name;
        std::function<void(Node&)> shape;
    };
    const Case ledges[] = {
        {"box", [](Node& n) { n.Add<BoxCollider>().size = {1, 1, 1}; }},
        {"mesh",
         [](Node& n) {
             n.Add<MeshRenderer>().mesh = BoxMesh();
             n.Add<MeshCollider>();
         }},
    };
    for (const Case& c : ledges) {
        SCOPED_TRACE(c.name);
        Scene fresh;
        fresh.CreateNode("floor").Add<BoxCollider>().size = {10, 1, 10};  // top at y = 0.5
        Node& ledge = fresh.CreateNode("ledge");
        ledge.SetLocalPosition({0, 2, 0});  // top at y = 2.5
        c.shape(ledge);
        Node& chip = fresh.CreateNode("chip");
        chip.SetLocalPosition({0, 2.7f, 0});
        chip.Add<BoxCollider>().size = Vec3(0.2f);
        chip.Add<RigidBody>();
        for (int i = 0; i < 60; ++i) fresh.RunFrame(kFrame);
        ASSERT_NEAR(chip.position().y, 2.6f, 0.05f) << "resting on the ledge";
        chip.SetPosition({0.64f, chip.position().y, 0});  // just clear of its edge, at the same height
        for (int i = 0; i < 20; ++i) fresh.RunFrame(kFrame);
        EXPECT_LT(chip.position().y, 2.3f) << "falling";
        EXPECT_NEAR(chip.position().x, 0.64f, 0.01f);
        EXPECT_LT(AngleBetween(chip.rotation(), kIdentity), 1.0f) << "nothing held it back where it lay";
        for (int i = 0; i < 90; ++i) fresh.RunFrame(kFrame);
        EXPECT_NEAR(chip.position().y, 0.6f, 0.05f) << "on the floor";
    }
}

// Two separate shapes in one mesh touch bodies as two convex parts: a chip dropped between them falls
// through the gap to the floor, one dropped over either lands on it.
TEST_F(RigidBodyTest, LandsOnEachPartOfAMeshBuiltOfSeparateShapes) {
    Node& floor = scene.CreateNode("floor");
    floor.Add<BoxCollider>().size = {10, 1, 10};  // top at y = 0.5
    auto figure = std::make_shared<Mesh>(*BoxMesh({1, 1, 1}, {-1, 1, 0}));
    const Mesh right = *BoxMesh({1, 1, 1}, {1, 1, 0});
    for (uint32_t i : right.submeshes[0]) figure->submeshes[0].push_back(i + 8);
    figure->positions.insert(figure->positions.end(), right.positions.begin(), right.positions.end());
    Node& statue = scene.CreateNode("statue");
    statue.Add<MeshRenderer>().mesh = figure;  // tops at y = 1.5
    statue.Add<MeshCollider>();
    std::vector<Node*> chips;
    for (float x : {-1.0f, 0.0f, 1.0f}) {
        Node& chip = scene.CreateNode("chip");
        chip.SetLocalPosition({x, 3, 0});
        chip.Add<BoxCollider>().size = Vec3(0.2f);
        chip.Add<RigidBody>();
        chips.push_back(&chip);
    }
    Run(3);
    EXPECT_NEAR(chips[0]->position().y, 1.6f, 0.05f);
    EXPECT_NEAR(chips[1]->position().y, 0.6f, 0.05f);
    EXPECT_NEAR(chips[2]->position().y, 1.6f, 0.05f);
}

// A round part drawn finely touches bodies with far fewer corners; thrown at it from every side, a chip
// still stops on the drawn surface, never inside it nor short of it.
TEST_F(RigidBodyTest, BouncesOffARoundPartWhereItIsDrawnFromEverySide) {
    constexpr float kRadius = 0.7f, kChip = 0.06f;
    scene.physics().SetGravity(Vec3(0));
    Node& ball = scene.CreateNode("ball");
    ball.Add<MeshRenderer>().mesh = BallMesh(kRadius);
    ball.Add<MeshCollider>();
    const Vec3 directions[] = {{1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0.6f, 0.8f, 0}, {0.31f, 0.2f, 0.93f}, {-0.5f, 0.5f, -0.71f},
                               {0.12f, -0.98f, 0.16f}, {-0.77f, -0.14f, 0.62f}};
    for (Vec3 d : directions) {
        const Vec3 out = glm::normalize(d);
        SCOPED_TRACE(::testing::Message() << "from " << out.x << " " << out.y << " " << out.z);
        Node& chip = scene.CreateNode("chip");
        chip.SetLocalPosition(out * 1.5f);
        chip.SetRotation(LookRotation(out, std::abs(out.y) > 0.9f ? Vec3(1, 0, 0) : kUp));  // a face towards the ball
        chip.Add<BoxCollider>().size = Vec3(kChip);
        chip.Add<RigidBody>().SetVelocity(-0.25f * out);  // slow enough that no step takes it far into the ball
        float nearest = 10;
        for (int frame = 0; frame < 360; ++frame) {
            scene.RunFrame(kFrame);
            nearest = std::min(nearest, glm::length(chip.position()));
        }
        EXPECT_GT(nearest, kRadius + 0.5f * kChip - 0.003f) << "stopped on the surface, not inside it";
        EXPECT_LT(nearest, kRadius + 0.5f * kChip + 0.02f) << "stopped on the surface, not before it";
        EXPECT_GT(glm::dot(chip.position(), out), kRadius) << "still on the side it came from";
        scene.Destroy(chip);
        scene.RunFrame(kFrame);
    }
}

// A body that passes out of what it starts inside goes on as it was thrown while it is inside; once clear,
// that collider stops it like any other, and colliders it did not start in stop it all along. Without,
// the same body is shoved out sideways through the nearest face.
TEST_F(RigidBodyTest, PassesOutOfTheCollidersItStartsInside) {
    struct Case {
        const char* name;
        bool passesOut;
        Vec3 start;     // in the element: a unit cube standing on the floor, centre at y = 1
        Vec3 velocity;
        bool gravity;
        Vec3 after;     // where the chip is 1.5 s later
        float within;
    };
    const Case cases[] = {
        {"thrown out sideways", true, {0.35f, 1, 0}, {0, 0, -2}, false, {0.35f, 1, -3}, 0.01f},
        {"thrown up, falls back on it", true, {0, 1.2f, 0}, {0, 4, 0}, true, {0, 1.6f, 0}, 0.03f},
        {"thrown down, onto the floor under it", true, {0, 1.2f, 0}, {0, -4, 0}, true, {0, 0.6f, 0}, 0.03f},
        {"shoved out without", false, {0.35f, 1, 0}, {0, 0, -2}, false, {0.6f, 1, -3}, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene fresh;
        fresh.physics().SetGravity(c.gravity ? Vec3(0, -9.81f, 0) : Vec3(0));
        Node& floor = fresh.CreateNode("floor");
        floor.Add<BoxCollider>().size = {10, 1, 10};  // top at y = 0.5
        Node& element = fresh.CreateNode("element");
        element.SetLocalPosition({0, 1, 0});
        element.Add<MeshRenderer>().mesh = BoxMesh();
        element.Add<MeshCollider>();
        Node& chip = fresh.CreateNode("chip");
        chip.SetLocalPosition(c.start);
        chip.Add<BoxCollider>().size = Vec3(0.2f);
        auto& body = chip.Add<RigidBody>();
        body.passesOutOfStartingOverlaps = c.passesOut;
        body.SetVelocity(c.velocity);
        for (int i = 0; i < 90; ++i) fresh.RunFrame(kFrame);
        EXPECT_NEAR(glm::distance(chip.position(), c.after), 0, c.within)
            << chip.position().x << " " << chip.position().y << " " << chip.position().z;
    }
}

// The collider a body started inside goes while the body is still in it: a new collider standing there
// later is one the body did not start inside, so it is shoved out of that one.
TEST_F(RigidBodyTest, ForgetsAColliderItStartedInsideWhenThatGoes) {
    scene.physics().SetGravity(Vec3(0));
    auto element = [&]() -> Node& {
        Node& e = scene.CreateNode("element");
        e.Add<MeshRenderer>().mesh = BoxMesh();  // a unit cube at the origin
        e.Add<MeshCollider>();
        return e;
    };
    Node& first = element();
    Node& chip = scene.CreateNode("chip");
    chip.SetLocalPosition({0.35f, 0, 0});
    chip.Add<BoxCollider>().size = Vec3(0.2f);
    auto& body = chip.Add<RigidBody>();
    body.passesOutOfStartingOverlaps = true;
    body.SetVelocity({0, 0, 0.2f});  // drifting, too fast to fall asleep
    Run(0.5f);
    EXPECT_NEAR(glm::distance(chip.position(), Vec3(0.35f, 0, 0.1f)), 0, 0.005f) << "left alone inside it";
    scene.Destroy(first);
    Run(0.1f);
    element();
    Run(1);
    const Vec3 p = glm::abs(chip.position());
    EXPECT_GT(std::max(p.x, std::max(p.y, p.z)), 0.55f) << "shoved out of the new one";
}

// A body that has come to rest sleeps after a fifth of a second all but still; one only slow, or falling,
// keeps moving until Bullet's half second of slowness. A sleeping body's node is left alone, so its pose
// stops changing.
TEST_F(RigidBodyTest, SleepsSoonerWhenAllButStill) {
    struct Case {
        const char* name;
        Vec3 start;
        Vec3 velocity;
        bool gravity;
        bool asleepAt;  // 0.35 s in
    };
    const Case cases[] = {
        {"lying on the floor", {0, 0.6f, 0}, {0, 0, 0}, true, true},
        {"drifting slowly", {0, 3, 0}, {0.1f, 0, 0}, false, false},
        {"falling", {0, 3, 0}, {0, 0, 0}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene fresh;
        fresh.physics().SetGravity(c.gravity ? Vec3(0, -9.81f, 0) : Vec3(0));
        fresh.CreateNode("floor").Add<BoxCollider>().size = {10, 1, 10};  // top at y = 0.5
        Node& chip = fresh.CreateNode("chip");
        chip.SetLocalPosition(c.start);
        chip.Add<BoxCollider>().size = Vec3(0.2f);
        chip.Add<RigidBody>().SetVelocity(c.velocity);
        for (int i = 0; i < 21; ++i) fresh.RunFrame(kFrame);
        const uint64_t pose = chip.poseVersion();
        for (int i = 0; i < 3; ++i) fresh.RunFrame(kFrame);
        EXPECT_EQ(chip.poseVersion() == pose, c.asleepAt);
    }
}

}  // namespace
}  // namespace chiselry
