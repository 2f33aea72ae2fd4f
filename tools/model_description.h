#pragma once
// What a level designer writes for one model: assets/models/<name>/model.json. The designer values go to
// template.json as they are; the block and the figure tell the tool what to build. See
// assets/models/README.md for the format.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "level/model_settings.h"

#include "platform/math.h"
#include "tools/figure_shapes.h"

namespace chiselry::tools {

struct ModelDescription {
    std::string name;  // the folder's name
    std::string file;  // model.json's path, for messages
    ModelSettings settings;  // written to template.json as they are

    Vec3 blockSize{2.2f, 2.5f, 2.2f};
    int chunks = 80;
    int sections = 4;
    uint64_t seed = 1;
    Color bark{0.62f, 0.43f, 0.25f, 1};  // the block's outer faces, varied a little per chunk
    Color cut{0.86f, 0.72f, 0.52f, 1};   // the inside of the wood

    struct NamedColor {
        std::string name;
        Color color;
    };
    std::vector<NamedColor> colors;  // of the figure, one submesh each
    Grain material = Grain::None;    // a statue's: its own shapes are carved wood or stone in the colours' tones
    std::vector<Shape> figure;
    // The colouring of the piece: parts by name (the shapes' "part"), with their views for painting.
    struct PartUse {
        std::string part;
        float textureCoveragePercent = 50;
        float inSprayTotalWeight = 1;
    };
    std::vector<PartUse> sprayedParts;
    struct PaintStep {
        std::vector<PartUse> parts;
        float turn = 0;  // yaw of the turntable, degrees
        Vec3 camera{0, 3.2f, -6}, cameraRotation{8, 0, 0};
        Vec3 brush{0, 2.6f, -2.5f}, brushRotation{0, 0, 0};
        Color brushColor{1, 1, 1, 1};
        float brushSize = 0.06f;
    };
    std::vector<PaintStep> paintSteps;
    bool photoFocus = false;  // a focus node for the photo at photoFocusPoint
    Vec3 photoFocusPoint{0, 0, 0};
};

// Throws AssetError naming the file and field.
[[nodiscard]] ModelDescription ReadModelDescription(const std::filesystem::path& dir);

}  // namespace chiselry::tools
