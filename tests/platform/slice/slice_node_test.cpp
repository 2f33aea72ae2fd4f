/*
 * Cuts a node's mesh with SliceNode and checks the nodes it returns. The fixture hangs a cube with
 * its own pose, layer and material under a table, and the tests compare the pieces with that
 * source, which must stay unchanged. A cut that cannot be made must return an empty list and add
 * no nodes.
 */
#include "platform/slice/slice_node.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/log.h"
#include "platform/scene.h"

namespace chiselry {
namespace {

// A unit cube of eight shared corners, each face its own material slot when `slots` is 6.
MeshRef Cube(int slots = 1) {
    auto m = std::make_shared<Mesh>();
    // Bits 0, 1 and 2 of i pick the sign of x, y and z: corner 5 is (0.5, -0.5, 0.5).
    for (int i = 0; i < 8; ++i)
        m->positions.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
    // Corners are ordered so that the cross product of a triangle's edges points out of the cube;
    // reversing a face would turn it inward.
    const uint32_t faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    m->submeshes.resize(size_t(slots));
    for (int f = 0; f < 6; ++f) {
        const auto& q = faces[f];
        // With 3 slots, faces 0 and 3 share slot 0, 1 and 4 slot 1, 2 and 5 slot 2.
        m->submeshes[size_t(f % slots)].insert(m->submeshes[size_t(f % slots)].end(),
                                               {q[0], q[1], q[2], q[0], q[2], q[3]});
    }
    m->RecalculateNormals();
    return m;
}

class SliceNodeTest : public ::testing::Test {
protected:
    SliceNodeTest() : table(scene.CreateNode("table")), block(scene.CreateNode("block", &table)) {
        block.SetLocalPosition({1, 2, 3});
        block.SetLocalEulerAngles({0, 30, 0});
        block.SetLocalScale({2, 2, 2});
        block.layer = 5;
        renderer = &block.Add<MeshRenderer>();
        renderer->mesh = Cube();
        renderer->materials = {wood};
        renderer->castShadows = false;
    }

    // Declared ahead of table and block: members initialise in this order, and both references
    // come from the scene.
    Scene scene;
    Node& table;
    Node& block;
    MeshRenderer* renderer = nullptr;
    MaterialRef wood = std::make_shared<Material>();
    MaterialRef grain = std::make_shared<Material>();
    MeshSlicer slicer;
};

TEST_F(SliceNodeTest, PiecesStandWhereTheObjectStandsAndAddTheCapMaterial) {
    const MeshRef original = renderer->mesh;
    // The plane is in the mesh's own frame, before the scale of 2: y = 0.1 leaves 0.4 of the
    // height above and 0.6 below.
    const std::vector<Node*> pieces = SliceNode(slicer, block, {{0, 0.1f, 0}, {0, 1, 0}}, grain);

    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0]->name(), "block_above");
    EXPECT_EQ(pieces[1]->name(), "block_below");
    for (Node* piece : pieces) {
        EXPECT_EQ(piece->parent(), &table);
        EXPECT_EQ(piece->localPosition(), block.localPosition());
        EXPECT_LT(AngleBetween(piece->localRotation(), block.localRotation()), 1e-3f);
        EXPECT_EQ(piece->localScale(), block.localScale());
        EXPECT_EQ(piece->layer, 5);
        EXPECT_TRUE(piece->activeInHierarchy());
        const auto* r = piece->Get<MeshRenderer>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->materials, (std::vector<MaterialRef>{wood, grain}));
        EXPECT_EQ(r->mesh->submeshes.size(), 2u);
        EXPECT_FALSE(r->mesh->submeshes.back().empty());
        EXPECT_FALSE(r->castShadows);
        EXPECT_NE(r->mesh, original);
    }
    // The parts divide the cube's height at 0.1 in its own frame.
    EXPECT_FLOAT_EQ(pieces[0]->Get<MeshRenderer>()->mesh->bounds().min.y, 0.1f);
    EXPECT_FLOAT_EQ(pieces[1]->Get<MeshRenderer>()->mesh->bounds().max.y, 0.1f);

    // The object itself is as it was.
    EXPECT_EQ(renderer->mesh, original);
    EXPECT_EQ(original->triangleCount(), 12u);
    EXPECT_EQ(renderer->materials, (std::vector<MaterialRef>{wood}));
    EXPECT_TRUE(block.activeSelf());
    // The block and its two pieces; what becomes of the source is left to the caller.
    EXPECT_EQ(table.childCount(), 3);
}

TEST_F(SliceNodeTest, CapMaterialGoesOnTheCapSlotEvenWhenMaterialsRunShort) {
    // Three slots but one material: the list is filled with null up to index 2 so that grain lands
    // on index 3, the cap's submesh. Appended straight after wood, it would go on slot 1.
    renderer->mesh = Cube(3);
    const std::vector<Node*> pieces = SliceNode(slicer, block, {{0, 0, 0}, {1, 1, 1}}, grain);
    ASSERT_EQ(pieces.size(), 2u);
    for (Node* piece : pieces)
        EXPECT_EQ(piece->Get<MeshRenderer>()->materials, (std::vector<MaterialRef>{wood, nullptr, nullptr, grain}));
}

TEST_F(SliceNodeTest, MissOrNoMeshMakesNothing) {
    EXPECT_TRUE(SliceNode(slicer, block, {{0, 0.5f, 0}, {0, 1, 0}}, grain).empty());  // along the top face
    EXPECT_EQ(table.childCount(), 1);

    MemoryLogSink log;
    Node& bare = scene.CreateNode("bare");
    EXPECT_TRUE(SliceNode(slicer, bare, {}, grain).empty());
    bare.Add<MeshRenderer>();
    EXPECT_TRUE(SliceNode(slicer, bare, {}, grain).empty());
    // One message for the node without a renderer, one for the renderer without a mesh.
    EXPECT_EQ(log.Count("Cannot cut bare: it has no mesh"), 2);
    // The roots are table and bare. Pieces of a parentless node would have shown up here.
    EXPECT_EQ(scene.roots().size(), 2u);
}

}  // namespace
}  // namespace chiselry
