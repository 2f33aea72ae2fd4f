#pragma once
// A model's glTF file as the game uses it: one node tree with names, local poses and meshes, converted into
// the game's axes (content/gltf_axes.h). Parsed and checked once at load; the meshes and materials are
// immutable afterwards and shared by every tree built from it.
//
// What a file may hold: one scene with one root node; nodes with translation / rotation / scale (no
// matrices, skins or cameras); triangle meshes with float positions (normals and two texture-coordinate
// channels optional) and byte, short or int indices; materials with a base colour. Buffers are read only
// from files beside the glTF file, and images are refused.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/load_result.h"
#include "platform/math.h"
#include "platform/mesh.h"

namespace chiselry {

struct GltfNode {
    std::string name;
    int parent = -1;  // -1 only for the root
    Vec3 position{0, 0, 0};
    Quat rotation = kIdentity;
    Vec3 scale{1, 1, 1};
    int mesh = -1;  // into GltfScene::meshes
    std::vector<int> children;
};

struct GltfMesh {
    MeshRef mesh;
    std::vector<MaterialRef> materials;  // one per submesh
};

struct GltfScene {
    std::string file;              // as messages name it
    std::vector<GltfNode> nodes;   // depth first from the root at 0: parents before children, in child order
    std::vector<GltfMesh> meshes;
    std::vector<MaterialRef> materials;  // the file's materials, by their index there

    // The node at "a/b/c" below the root. Refused when a name on the way is missing or names two siblings.
    [[nodiscard]] LoadResult<int> Find(std::string_view path) const;
    [[nodiscard]] bool IsAtOrBeneath(int node, int ancestor) const;
    [[nodiscard]] std::string PathOf(int node) const;  // "" for the root
    [[nodiscard]] MaterialRef FindMaterial(std::string_view name) const;
};

// A material's grain as files write it (a glTF material's extras "grain", a model's "material"): "wood",
// "stone"; None has no name.
[[nodiscard]] const char* GrainName(Grain grain);
[[nodiscard]] std::optional<Grain> GrainNamed(std::string_view name);

// `file` is a .gltf (with its .bin beside it) or a .glb.
[[nodiscard]] LoadResult<GltfScene> LoadGltfScene(const std::filesystem::path& file);

}  // namespace chiselry
