#pragma once
// SingleElement: one carvable mesh of a model's block, added by the sculpting phase when carving is
// prepared. It carries the outline that marks it as focused and the mesh collider the aim ray hits; one
// strike bursts it into chips and it is gone.

#include <vector>

#include "platform/component.h"
#include "platform/ref.h"

namespace chiselry {

class MeshCollider;
class Outline;
class SculptureModel;
class SmallPart;

class SingleElement final : public Component {
public:
    // Its world bounds are where the chips start; the aim ray hits it.
    Ref<MeshCollider> collider;

    // Outline (off), mesh collider, carvable layer; the chips come from `model`'s templates.
    void Init(SculptureModel& model);
    void ShowOutline(bool shown);
    // Six to nine chips fly off, large ones first, taken from the model's ChipPool, each added to `chips`;
    // the element is destroyed at the end of the frame.
    void Burst(std::vector<Ref<SmallPart>>& chips);

    static constexpr int kLayer = 10;

private:
    Ref<SculptureModel> model_;
    Ref<Outline> outline_;
};

}  // namespace chiselry
