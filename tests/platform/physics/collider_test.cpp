/*
 * Probes box and mesh colliders from outside, by casting rays along +z through the scene's physics
 * world and by reading their bounds. The tests change a transform, a size or a mesh and query
 * straight away with no frame in between, so a query itself must see the latest state. Tests that
 * run for both kinds of collider build the same box from each and expect the same answers.
 */
#include "platform/physics/collider.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/box_mesh.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/scene.h"

namespace chiselry {
namespace {

void ExpectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class ColliderTest : public ::testing::Test {
protected:
    bool HitAt(Vec3 origin) { return scene.physics().Raycast(Ray(origin, kForward), 100, kAllLayers).has_value(); }
    Scene scene;
};

// Both kinds describe the same 2 × 1 × 1 box whose centre sits 1 above the node.
struct Kind {
    const char* name;
    std::function<Collider&(Node&)> add;
};
const Kind kKinds[] = {
    {"box",
     [](Node& n) -> Collider& {
         auto& box = n.Add<BoxCollider>();
         box.center = {0, 1, 0};
         box.size = {2, 1, 1};
         return box;
     }},
    {"mesh",
     [](Node& n) -> Collider& {
         n.Add<MeshRenderer>().mesh = BoxMesh({2, 1, 1}, {0, 1, 0});
         return n.Add<MeshCollider>();
     }},
};

TEST_F(ColliderTest, BoundsAndRayHitsFollowTheNodeThroughItsParent) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        Node& parent = scene.CreateNode("parent");
        Node& node = parent.AddChild("node");
        Collider& collider = kind.add(node);
        ExpectNear(collider.bounds().min, {-1, 0.5f, -0.5f});
        ExpectNear(collider.bounds().max, {1, 1.5f, 0.5f});

        // Scale comes before the shift: x from -1 to 1 becomes -2 to 2, then 8 to 12, and y from
        // 0.5 to 1.5 becomes 1 to 3.
        parent.SetLocalPosition({10, 0, 0});
        parent.SetLocalScale({2, 2, 2});
        ExpectNear(collider.bounds().min, {8, 1, -1});
        ExpectNear(collider.bounds().max, {12, 3, 1});
        EXPECT_TRUE(HitAt({11.9f, 2, -10}));
        EXPECT_FALSE(HitAt({12.1f, 2, -10}));

        // A quarter turn about z takes (x, y) to (-y, x): y from 0.5 to 1.5 becomes x from -1.5 to
        // -0.5, which doubled and moved by 10 is 7 to 9.
        node.SetLocalEulerAngles({0, 0, 90});  // the long side now stands upright, left of the node
        ExpectNear(collider.bounds().min, {7, -2, -1});
        ExpectNear(collider.bounds().max, {9, 2, 1});
        EXPECT_TRUE(HitAt({8, 1.9f, -10}));
        EXPECT_FALSE(HitAt({11.9f, 2, -10}));

        // The next kind stands in the same place, so a collider left behind would answer its rays.
        scene.Destroy(parent);
        scene.RunFrame(1 / 60.0f);
    }
}

TEST_F(ColliderTest, ShrunkToNothingItStaysHarmless) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        Node& node = scene.CreateNode("chip");
        node.SetLocalPosition({0, -1, 5});  // the shape's centre on the ray
        kind.add(node);
        ASSERT_TRUE(HitAt({0, 0, 0}));
        // The shape collapses onto the node at (0, -1, 5). A zero scale has no inverse, so taking
        // a ray into the node's own space would divide by zero.
        node.SetLocalScale({0, 0, 0});
        EXPECT_FALSE(HitAt({0.1f, 0, 0}));
        (void)HitAt({0, -1, 0});  // through the node itself: no NaNs, no crash
        scene.Destroy(node);
        scene.RunFrame(1 / 60.0f);
    }
}

TEST_F(ColliderTest, BoxColliderTakesANewSizeAndCentre) {
    auto& box = scene.CreateNode("box").Add<BoxCollider>();
    box.node().SetLocalPosition({0, 0, 5});
    EXPECT_FALSE(HitAt({1, 0, 0}));
    // Plain field writes, with no call to announce them: the width of 3 reaches to x = 1.5 at the
    // next ray.
    box.size = {3, 1, 1};
    EXPECT_TRUE(HitAt({1, 0, 0}));
    box.center = {0, 5, 0};
    EXPECT_FALSE(HitAt({1, 0, 0}));
    EXPECT_TRUE(HitAt({1, 5, 0}));
}

TEST_F(ColliderTest, MeshColliderFollowsItsRenderersMesh) {
    Node& node = scene.CreateNode("element");
    node.SetLocalPosition({0, 0, 5});
    auto& collider = node.Add<MeshCollider>();  // before there is anything to collide with
    EXPECT_FALSE(HitAt({0, 0, 0}));
    auto& renderer = node.Add<MeshRenderer>();
    renderer.mesh = BoxMesh();
    EXPECT_TRUE(HitAt({0, 0, 0}));

    for (Vec3& p : renderer.mesh->positions) p.x += 3;  // carved elsewhere, in place
    // The renderer still holds the same mesh object, so this call is what tells a change in place;
    // the swap to another mesh below does without it.
    renderer.mesh->MarkDirty();
    EXPECT_FALSE(HitAt({0, 0, 0}));
    EXPECT_TRUE(HitAt({3, 0, 0}));
    ExpectNear(collider.bounds().center(), {3, 0, 5});

    renderer.mesh = BoxMesh({1, 1, 1}, {-3, 0, 0});
    EXPECT_FALSE(HitAt({3, 0, 0}));
    EXPECT_TRUE(HitAt({-3, 0, 0}));
}

TEST_F(ColliderTest, MeshColliderRefusesATriangleIndexPastItsVertices) {
    MemoryLogSink log;
    Node& node = scene.CreateNode("element");
    node.SetLocalPosition({0, 0, 5});
    auto mesh = BoxMesh();
    // A box has corners 0 to 7. Only one triangle of the near side is spoilt, and the ray would
    // still meet the far side, so a miss means that the whole mesh was refused.
    mesh->submeshes[0][4] = 99;
    node.Add<MeshRenderer>().mesh = mesh;
    node.Add<MeshCollider>();
    EXPECT_FALSE(HitAt({0, 0, 0}));
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].level, LogLevel::Error);
    EXPECT_NE(log.entries[0].line.find("'element'"), std::string::npos) << log.entries[0].line;
}

}  // namespace
}  // namespace chiselry
