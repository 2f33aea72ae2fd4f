#pragma once
// Spray: the spray can of the spraying phase. Its jet's particles carry the paint colour and lay it
// where they strike; the can's third material shows the colour too.

#include "colouring/tool.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace chiselry {

class MeshRenderer;
class PaintSphere;
class ParticleSystem;

class Spray final : public Tool {
public:
    Ref<ParticleSystem> particles;
    Ref<PaintSphere> paintSphere;
    Ref<MeshRenderer> rend;  // at least three material slots; slot 2 shows the paint

    // The particles, the paint sphere and the can's paint slot all take `color`.
    void SetColor(Color color);
    void SetParticleColor(Color color);
    void SetPaintSphereColor(Color color);

    static constexpr int kPaintSlot = 2;
};

}  // namespace chiselry
