#pragma once
// PaintStep: one step of a model's painting, a group of parts coloured with one brush colour and size,
// seen from one camera viewpoint with the piece turned to one orientation. The painting phase starts the
// steps in order and closes each one when it is confirmed.

#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace chiselry {

class Node;
class PaintedPart;

class PaintStep final : public Component {
public:
    Ref<Node> baseRotation;     // the turntable turns to its world rotation for this step
    Ref<Node> cameraPosition;   // the view camera's viewpoint for this step
    Ref<Node> brushInitialPos;  // where the brush comes to rest (position and rotation)
    Color brushColor{1, 1, 1, 1};
    std::vector<Ref<PaintedPart>> paintedParts;  // at least one
    float brushSize = 0.06f;    // radius of the brush's paint sphere, world units

    // The parts get fresh sets for the brush on the step layer, the first one focused.
    void Activate();
    // The mean completion of the parts; 0 until activated. Not limited to 1.
    [[nodiscard]] float GetCompletion() const;
    // Every part goes to the finished layer and loses its focus; its paint stays, its bake goes.
    void SetDone();

    [[nodiscard]] bool activated() const { return activated_; }

    static constexpr int kFinishedLayer = 10;

private:
    bool activated_ = false;
};

}  // namespace chiselry
