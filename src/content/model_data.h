#pragma once
// A model folder read and checked: the parsed glTF scene, the designer values of template.json, and its
// node references as indices into the scene. Immutable once read; the template's recipe builds every
// instance from it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "content/gltf_scene.h"
#include "game/gameplay_type.h"
#include "platform/math.h"
#include "platform/mesh.h"
#include "platform/template.h"

namespace chiselry {

struct ModelData {
    GltfScene scene;

    std::string modelName;
    int32_t baseLikes = 30;
    int32_t auctionPrice = 300;
    GameplayType lastArtGameplay = GameplayType::Sculpting;
    Color sprayColor;
    int32_t photoSection = -1;
    float auctionTime = 15;
    float cameraScreenshotDistanceFactor = 1;
    float finalRotDiff = 0;
    MaterialRef shatMat;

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

    std::vector<TemplateRef> parts;       // small chips
    std::vector<TemplateRef> partsLarge;  // large chips
};

// Throws AssetError with the file, field and what was expected.
[[nodiscard]] ModelData ReadModelData(const std::filesystem::path& dir);

}  // namespace chiselry
