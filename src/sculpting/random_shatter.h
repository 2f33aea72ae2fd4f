#pragma once
// RandomShatter breaks an object into many pieces: it cuts it along a random plane, then keeps cutting
// earlier pieces, and throws every piece with physics. The pieces of the first cut fly off at random and
// go after a while; later pieces are thrown toward this component's node, which the scene places where
// the debris should gather, and stay. Nothing in the game calls it; the scene decides what shatters.

#include <vector>

#include "platform/component.h"
#include "platform/mesh.h"
#include "platform/ref.h"
#include "platform/slice/mesh_slicer.h"

namespace chiselry {

class Node;

class RandomShatter final : public Component {
public:
    Ref<Node> objectToShatter;            // must carry a mesh
    MaterialRef crossSectionMaterial;     // on the faces each cut opens
    std::vector<Ref<Node>> prevShatters;  // every piece made so far, in order; cut pieces stay listed

    void SetDestroyDelay(float seconds) { destroyDelay_ = seconds; }

    // 31 cuts in this frame: the whole object once, then 30 cuts of earlier pieces.
    void Shatter();
    // One cut: of the whole object while nothing has been cut yet, else of an earlier piece.
    void CutOnce();
    // The pieces of obj cut by a random plane through its own origin, placed where obj stands; obj itself
    // is left as it is. Empty when the plane misses the mesh.
    [[nodiscard]] std::vector<Node*> ShatterObject(Node& obj, const MaterialRef& crossSectionMaterial);
    // Through the local origin, facing a random direction.
    [[nodiscard]] SlicePlane GetRandomPlane();

private:
    void FirstShatter();
    void ShatterPiece();

    float destroyDelay_ = 3;  // seconds the pieces of the first cut live
    MeshSlicer slicer_;       // kept: its buffers serve every cut
};

}  // namespace chiselry
