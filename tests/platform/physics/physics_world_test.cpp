#include "platform/physics/physics_world.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/physics/box_mesh.h"
#include "platform/physics/mesh_collider.h"
#include "platform/scene.h"

namespace chiselry {
namespace {

constexpr uint32_t kElements = 1u << 10;

class PhysicsWorldTest : public ::testing::Test {
protected:
    // A carvable element: a unit box mesh with its mesh collider.
    Node& Element(const std::string& name, Vec3 position, int layer = 10, Node* parent = nullptr) {
        Node& n = scene.CreateNode(name, parent);
        n.SetLocalPosition(position);
        n.layer = layer;
        n.Add<MeshRenderer>().mesh = BoxMesh();
        n.Add<MeshCollider>();
        return n;
    }
    std::optional<RaycastHit> CastForward(Vec3 origin, float maxDistance = 100, uint32_t mask = kAllLayers) {
        return scene.physics().Raycast(Ray(origin, kForward), maxDistance, mask);
    }
    Scene scene;
};

TEST_F(PhysicsWorldTest, RaySeesAnElementWhereTheTurntableHasCarriedIt) {
    Node& table = scene.CreateNode("table");
    Node& element = Element("element", {2, 0, 0}, 10, &table);
    ASSERT_TRUE(CastForward({2, 0, -10}));

    Vec3 before = element.position();
    for (float yaw : {90.0f, 180.0f, 270.0f, 45.0f}) {
        SCOPED_TRACE(yaw);
        table.SetLocalEulerAngles({0, yaw, 0});
        scene.RunFrame(1 / 60.0f);
        const Vec3 at = element.position();
        EXPECT_FALSE(CastForward({before.x, 0, -10})) << "still seen where it stood";
        before = at;
        const auto hit = CastForward({at.x, 0, -10});
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->node, &element);
        EXPECT_EQ(hit->collider, element.Get<MeshCollider>());
        // The box turned with the table; its near face is where the turned corners put it.
        EXPECT_NEAR(hit->point.z, element.Get<MeshCollider>()->bounds().min.z, 1e-3f);
        EXPECT_NEAR(hit->distance, hit->point.z + 10, 1e-3f);
        EXPECT_LT(hit->normal.z, 0) << "the normal faces the ray";
    }
}

TEST_F(PhysicsWorldTest, LayerMasksPickTheLayersTheRaySees) {
    struct Case {
        int layer;
        uint32_t mask;
        bool hit;
    };
    const Case cases[] = {
        {10, kElements, true},  {10, 1u << 8, false},     {8, 256, true},        {10, 256 | kElements, true},
        {10, 0, false},         {31, 1u << 31, true},     {0, 1, true},          {0, kAllLayers & ~1u, false},
    };
    Node& element = Element("element", {0, 0, 5});
    for (const Case& c : cases) {
        SCOPED_TRACE("layer " + std::to_string(c.layer) + " mask " + std::to_string(c.mask));
        element.layer = c.layer;  // a later change of layer takes effect
        EXPECT_EQ(CastForward({0, 0, 0}, 100, c.mask).has_value(), c.hit);
    }
}

TEST_F(PhysicsWorldTest, RaysStopAtTheirMaximumLength) {
    Element("element", {0, 0, 5});  // near face at z = 4.5
    EXPECT_FALSE(CastForward({0, 0, 0}, 4.4f));
    const auto hit = CastForward({0, 0, 0}, 4.6f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_TRUE(CastForward({0, 0, 0}, std::numeric_limits<float>::infinity()));
    for (float nothing : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) EXPECT_FALSE(CastForward({0, 0, 0}, nothing));

    std::vector<RaycastHit> hits;
    scene.physics().RaycastAll(Ray({0, 0, 0}, kForward), 4.4f, kAllLayers, hits);
    EXPECT_TRUE(hits.empty());
}

TEST_F(PhysicsWorldTest, RaycastAllReturnsEveryColliderAlongTheRayOnceNearestFirst) {
    Node& far = Element("far", {0, 0, 6});
    Node& near = Element("near", {0, 0, 2});
    Node& middle = Element("middle", {0, 0, 4});
    Element("aside", {5, 0, 4});
    Element("touch surface", {0, 0, 3}, 8);

    std::vector<RaycastHit> hits{RaycastHit{}, RaycastHit{}};  // left over from an earlier cast: cleared
    for (int round = 0; round < 2; ++round) {
        scene.physics().RaycastAll(Ray({0, 0, 0}, kForward), 100, kElements, hits);
        ASSERT_EQ(hits.size(), 3u);  // each closed box is crossed twice, yet counted once
        EXPECT_EQ(hits[0].node, &near);
        EXPECT_EQ(hits[1].node, &middle);
        EXPECT_EQ(hits[2].node, &far);
        EXPECT_NEAR(hits[0].distance, 1.5f, 1e-3f);
        EXPECT_NEAR(hits[1].distance, 3.5f, 1e-3f);
        EXPECT_NEAR(hits[2].distance, 5.5f, 1e-3f);
        for (const RaycastHit& h : hits) EXPECT_NEAR(h.normal.z, -1, 1e-4f);
    }
    const auto first = CastForward({0, 0, 0}, 100, kElements);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->node, &near);
}

TEST_F(PhysicsWorldTest, DisabledInactiveAndDestroyedCollidersAreNotHit) {
    struct Way {
        const char* name;
        std::function<void(Node&)> off;
        std::function<void(Node&)> on;  // empty: for good
    };
    const Way ways[] = {
        {"collider disabled", [](Node& n) { n.Get<MeshCollider>()->SetEnabled(false); },
         [](Node& n) { n.Get<MeshCollider>()->SetEnabled(true); }},
        {"node inactive", [](Node& n) { n.SetActive(false); }, [](Node& n) { n.SetActive(true); }},
        {"parent inactive", [](Node& n) { n.parent()->SetActive(false); }, [](Node& n) { n.parent()->SetActive(true); }},
        {"collider destroyed", [this](Node& n) { scene.Destroy(*n.Get<MeshCollider>()); }, {}},
        {"node destroyed", [this](Node& n) { scene.Destroy(n); }, {}},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        Node& holder = scene.CreateNode("holder");
        Node& element = Element("element", {0, 0, 5}, 10, &holder);
        ASSERT_TRUE(CastForward({0, 0, 0}));
        way.off(element);
        scene.RunFrame(1 / 60.0f);
        EXPECT_FALSE(CastForward({0, 0, 0}));
        if (way.on) {
            way.on(element);
            EXPECT_TRUE(CastForward({0, 0, 0}));
        }
        scene.Destroy(holder);
        scene.RunFrame(1 / 60.0f);
    }
}

// Rays see a mesh's own surface: through the notch of an L-shaped element (one piece, so its contact shape
// is the hull) the ray passes; a dented one (not convex) is still hit on its triangles.
TEST_F(PhysicsWorldTest, RaysSeeTheTrianglesNotTheContactHull) {
    auto mesh = std::make_shared<Mesh>(*BoxMesh({2, 1, 1}, {0, 0.5f, 0}));
    // Lower the top's +x half: the corners at x = +1, y = 1 come down to y = 0.25.
    for (Vec3& p : mesh->positions)
        if (p.x > 0 && p.y > 0.9f) p.y = 0.25f;
    Node& n = scene.CreateNode("wedge");
    n.Add<MeshRenderer>().mesh = mesh;
    n.Add<MeshCollider>();
    EXPECT_TRUE(CastForward({-0.9f, 0.9f, -10}));
    EXPECT_FALSE(CastForward({0.9f, 0.9f, -10})) << "above the lowered corner there is nothing";
    const auto low = CastForward({0.9f, 0.2f, -10});
    ASSERT_TRUE(low);
    EXPECT_NEAR(low->point.z, -0.5f, 1e-4f);
}

// A parent turned, moved and stretched: the ray, carried into the parent's frame, finds the element's
// faces where they are drawn, with the normal of the face it met.
TEST_F(PhysicsWorldTest, RayHitsAndNormalsFollowAStretchedTurnedParent) {
    Node& table = scene.CreateNode("table");
    Node& element = Element("element", {1, 0, 0}, 10, &table);
    table.SetLocalPosition({0, 0, 2});
    table.SetLocalScale({2, 1, 1});
    table.SetLocalEulerAngles({0, 90, 0});
    const Bounds box = element.Get<MeshCollider>()->bounds();
    const auto hit = CastForward({box.center().x, box.center().y, -10});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.z, box.min.z, 1e-4f);
    EXPECT_NEAR(hit->normal.z, -1, 1e-4f);
    const auto side = scene.physics().Raycast(Ray({-10, box.center().y, box.center().z}, kRight), 100, kAllLayers);
    ASSERT_TRUE(side);
    EXPECT_NEAR(side->point.x, box.min.x, 1e-4f);
    EXPECT_NEAR(side->normal.x, -1, 1e-4f);
    // Starting inside, the ray meets the face it leaves by.
    const auto inside = CastForward(box.center());
    ASSERT_TRUE(inside);
    EXPECT_NEAR(inside->point.z, box.max.z, 1e-4f);
}

}  // namespace
}  // namespace chiselry
