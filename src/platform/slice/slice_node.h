#pragma once
// Cutting a scene object in two: the pieces become new nodes where the object stands.

#include <vector>

#include "platform/mesh.h"
#include "platform/node.h"
#include "platform/slice/mesh_slicer.h"

namespace chiselry {

// Cuts the mesh of node's MeshRenderer by a plane in the node's local frame. Each piece, the part above
// first, becomes a new node beside it (same parent, local pose and layer) with a MeshRenderer drawing the
// node's materials and then capMaterial on the cut face. The node itself is left as it was. Empty when the
// plane misses the mesh, or when the node has no mesh to cut (logged: a scene set-up mistake).
[[nodiscard]] std::vector<Node*> SliceNode(MeshSlicer& slicer, Node& node, const SlicePlane& localPlane,
                                           const MaterialRef& capMaterial, const UvRegion& capRegion = {});

}  // namespace chiselry
