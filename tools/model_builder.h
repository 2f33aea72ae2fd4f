#pragma once
// Turns a model description into the model's scene and its template.json:
//
//   <name>                      the model's root
//     views/rot<k>              section k's turntable orientation (stays still while the turntable turns)
//     views/chisel<k>           where the chisel rests while section k is carved
//     pedestal                  hidden for the auction
//     turntable                 basePos: everything on it turns with it
//       figure                  the figure, one mesh with a slot per colour
//       woodBlock               at the block's bottom centre
//         section<k>/chunk<k>_<i>   the chunks, each node at its chunk's centroid
//       photoFocus              only when the description asks for one
//
// Section k holds the chunks whose centroids lie in the k-th sector around the turntable's axis, and its
// orientation turns that sector towards the camera (world -z). The turntable turns the negative way
// from one section to the next.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/gltf_scene.h"
#include "tools/model_description.h"

namespace chiselry::tools {

struct BuiltModel {
    GltfScene scene;
    nlohmann::ordered_json templateJson;
    std::vector<int> sectionSizes;  // chunks in each section
    float volumeError = 0;          // of the cut: 0 when the chunks fill the box exactly
    int figureNode = -1, woodBlockNode = -1;
};

// Throws AssetError when the description cannot make a sound model (a figure poking out of the block,
// a section left without chunks).
[[nodiscard]] BuiltModel BuildModel(const ModelDescription& d);

// The layout of the workshop stand, shared by every model.
inline constexpr float kPedestalHeight = 1.2f;
inline constexpr float kTurntableHeight = 0.2f;
inline constexpr float kChiselDepth = -2.1f;  // world z of every chisel rest: in front of the block

}  // namespace chiselry::tools
