#include "app/mesh_cache.h"

#include <gtest/gtest.h>

#include "gl_test_scene.h"

namespace chiselry {
namespace {

TEST(MeshCacheTest, UploadsOnceAndFreesCopiesOfDroppedMeshes) {
    apptest::TestRenderer();  // a current context
    MeshCache cache;
    MeshRef mesh = apptest::MakeCube();
    const GpuMesh* first = cache.Get(mesh);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->submeshes.size(), 1u);
    EXPECT_EQ(first->submeshes[0].count, 36);
    EXPECT_EQ(cache.Get(mesh)->vao, first->vao);
    EXPECT_EQ(cache.Get(std::make_shared<Mesh>()), nullptr) << "nothing to draw";

    mesh.reset();
    cache.Collect();
    EXPECT_EQ(cache.size(), 0u);
}

TEST(MeshCacheTest, NewMeshAtAFreedMeshsAddressIsNotMistakenForIt) {
    apptest::TestRenderer();
    MeshCache cache;
    // Both meshes live in the same storage one after the other, at version 1 each.
    alignas(Mesh) unsigned char storage[sizeof(Mesh)];
    const auto destroy = [](Mesh* m) { m->~Mesh(); };
    std::shared_ptr<Mesh> cube(new (storage) Mesh(*apptest::MakeCube()), destroy);
    ASSERT_EQ(cache.Get(cube)->submeshes[0].count, 36);
    cube.reset();

    Mesh triangle;
    triangle.positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    triangle.submeshes = {{0, 1, 2}};
    std::shared_ptr<Mesh> reused(new (storage) Mesh(triangle), destroy);
    ASSERT_EQ(static_cast<void*>(reused.get()), static_cast<void*>(storage));
    EXPECT_EQ(cache.Get(reused)->submeshes[0].count, 3);
}

// Only a closed surface facing out may lose its back faces: the cube, also with its faces over two
// submeshes; not one cut open, nor one turned inside out.
TEST(MeshCacheTest, KnowsAClosedMeshThatFacesOut) {
    apptest::TestRenderer();
    MeshCache cache;
    const MeshRef cube = apptest::MakeCube();
    const auto split = std::make_shared<Mesh>(*cube);
    split->submeshes = {{split->submeshes[0].begin(), split->submeshes[0].begin() + 18},
                        {split->submeshes[0].begin() + 18, split->submeshes[0].end()}};
    const auto open = std::make_shared<Mesh>(*cube);
    open->submeshes[0].resize(30);
    const auto inside = std::make_shared<Mesh>(*cube);
    for (size_t t = 0; t < inside->submeshes[0].size(); t += 3) std::swap(inside->submeshes[0][t + 1], inside->submeshes[0][t + 2]);
    EXPECT_TRUE(cache.Get(cube)->closed);
    EXPECT_TRUE(cache.Get(split)->closed);
    EXPECT_FALSE(cache.Get(open)->closed);
    EXPECT_FALSE(cache.Get(inside)->closed);
}

}  // namespace
}  // namespace chiselry
