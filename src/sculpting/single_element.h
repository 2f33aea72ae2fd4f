#pragma once
// SingleElement: one carvable mesh of a model's block, added by the model when carving is prepared. It
// carries the outline that marks it as focused and the mesh collider the aim ray hits; one strike bursts it
// into chips and it is gone.

#include "platform/component.h"
#include "platform/ref.h"

namespace chiselry {

class MeshCollider;
class Outline;
class SculptureModel;

class SingleElement final : public Component {
public:
    // Its world bounds are where the chips start; the aim ray hits it.
    Ref<MeshCollider> coll;

    // Outline (off), mesh collider, carvable layer.
    void Init(SculptureModel& mod);
    void ShowOutline(bool fl);
    // Six to nine chips fly off, large ones first, and the element is destroyed at the end of the frame.
    void DestroyElem();

    static constexpr int kLayer = 10;

protected:
    Ref<SculptureModel> sculp;

private:
    Ref<Outline> outline;
};

}  // namespace chiselry
