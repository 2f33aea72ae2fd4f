#pragma once
// The brush's hit source: while `painting`, the line from `from` (this node when none is set) towards
// `to` is cast each frame against `layerMask`, and the sphere paints where it first meets a paintable
// part. A brush moved far in one frame would leave gaps between its dabs, so the line is also cast at
// points in between (up to kMaxDabs a frame, a dab every half radius), from where it was the frame before.
// Runs in LateUpdate, after the frame's input has moved the brush.
//
//     auto& line = brush.Add<LinePainter>();
//     line.sphere = brush.Get<PaintSphere>();
//     line.to = &secondPoint;
//     line.layerMask = 1u << 13;
//     ...  line.painting = pointerHeld && brushControllable;   (each frame, from the phase)

#include <cstdint>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/paint/paint_sphere.h"
#include "platform/ref.h"

namespace chiselry {

class LinePainter final : public Component {
public:
    static constexpr int kMaxDabs = 8;

    Ref<PaintSphere> sphere;  // none: the node's own
    Ref<Node> from;           // none: this node
    Ref<Node> to;
    uint32_t layerMask = 1u << 13;
    bool painting = false;

    // Casts the line once between the two points and paints where it meets a part; true on a hit.
    bool PaintAlong(Vec3 start, Vec3 end);

protected:
    void LateUpdate() override;

private:
    bool hadLine_ = false;  // last frame painted: its ends are below
    Vec3 lastFrom_{0, 0, 0}, lastTo_{0, 0, 0};
    bool lastHitValid_ = false;
    PaintTarget target_;
};

}  // namespace chiselry
