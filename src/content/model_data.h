#pragma once
// A model folder read and checked: the parsed glTF scene, the designer values of template.json, and its
// node references as indices into the scene. Immutable once read; the template's recipe builds every
// instance from it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "content/gltf_scene.h"
#include "level/model_settings.h"
#include "platform/math.h"
#include "platform/mesh.h"
#include "platform/template.h"

namespace chiselry {

struct ModelData {
    GltfScene scene;

    ModelSettings settings;
    MaterialRef shatMat;  // checked to name a material of the glTF file

    // Node indices into scene.nodes; -1 for none.
    int basePos = -1;
    int pedestal = -1;
    int woodBlock = -1;
    int cameraScreenFocusPoint = -1;
    std::vector<int> animalModels;
    struct Section {
        int node = -1;
        int destRot = -1;
        int destChiselPos = -1;
    };
    std::vector<Section> trunks;

    // The collider of the first figure node: its own mesh's, or a box around the meshes beneath it.
    bool figureMeshCollider = true;
    Bounds figureBox;  // in that node's frame, when it has no mesh of its own

    std::vector<TemplateRef> smallChips;
    std::vector<TemplateRef> largeChips;
};

// Throws AssetError with the file, field and what was expected.
[[nodiscard]] ModelData ReadModelData(const std::filesystem::path& dir);

}  // namespace chiselry
