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

}  // namespace
}  // namespace chiselry
