/*
 * Splits a node's mesh and builds a sibling node from each half. The slicer does the geometry
 * first, and the scene is touched after a successful cut, so either early return leaves no stray
 * piece behind. Both pieces take a copy of one material list, made before the loop.
 */
#include "platform/slice/slice_node.h"

#include <memory>

#include "platform/log.h"
#include "platform/scene.h"

namespace chiselry {

std::vector<Node*> SliceNode(MeshSlicer& slicer, Node& node, const SlicePlane& localPlane,
                             const MaterialRef& capMaterial, const UvRegion& capRegion) {
    const MeshRenderer* renderer = node.Get<MeshRenderer>();
    if (!renderer || !renderer->mesh) {
        Log::Warning("Cannot cut " + node.path() + ": it has no mesh");
        return {};
    }
    std::optional<SlicedMesh> cut = slicer.Slice(*renderer->mesh, localPlane, capRegion);
    if (!cut) return {};

    // One material per submesh, so the cap material lands on the cap's slot even when the list was short.
    std::vector<MaterialRef> materials = renderer->materials;
    // Three submeshes with one material give three entries, the last two default-made, and the cap
    // goes to index 3; surplus materials are dropped.
    materials.resize(renderer->mesh->submeshes.size());
    materials.push_back(capMaterial);

    std::vector<Node*> pieces;
    for (Mesh* mesh : {&cut->above, &cut->below}) {
        Node& piece = node.scene().CreateNode(node.name() + (mesh == &cut->above ? "_above" : "_below"), node.parent());
        piece.SetLocalPosition(node.localPosition());
        piece.SetLocalRotation(node.localRotation());
        piece.SetLocalScale(node.localScale());
        piece.layer = node.layer;
        auto& pieceRenderer = piece.Add<MeshRenderer>();
        // Moved, not copied: the halves in cut must not be read after this.
        pieceRenderer.mesh = std::make_shared<Mesh>(std::move(*mesh));
        pieceRenderer.materials = materials;
        pieceRenderer.visible = renderer->visible;
        pieceRenderer.castShadows = renderer->castShadows;
        pieces.push_back(&piece);
    }
    return pieces;
}

}  // namespace chiselry
