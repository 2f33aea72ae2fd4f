#pragma once
// A perspective camera looking along its node's +z (left-handed: +x right, +y up). It draws to the screen,
// or to its target texture when one is set; the aspect ratio follows whichever it draws to. Screen points
// are pixels from the bottom-left corner; viewport points are the same in fractions 0..1, with z the
// distance in front of the camera along its forward axis.

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ray.h"
#include "platform/texture.h"

namespace chiselry {

class Camera final : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    Color clearColor{0.19f, 0.30f, 0.47f, 1};
    float depth = 0;           // cameras draw in increasing depth, later ones over earlier ones
    TextureRef targetTexture;  // none: the screen
    bool drawsParticles = true;  // false: a view of the scene's meshes alone (a photo without confetti)

    [[nodiscard]] int pixelWidth() const;
    [[nodiscard]] int pixelHeight() const;
    [[nodiscard]] float aspect() const;
    [[nodiscard]] Vec3 forward() const;

    // From the near plane, through the screen point.
    [[nodiscard]] Ray ScreenPointToRay(Vec2 screenPoint) const;
    // Undefined for points in the camera's own plane (z = 0).
    [[nodiscard]] Vec3 WorldToViewportPoint(Vec3 world) const;
    [[nodiscard]] Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    [[nodiscard]] Vec3 WorldToScreenPoint(Vec3 world) const;

    // For the renderer: world to camera space (+z forward), and camera space to clip space (z -1..1).
    [[nodiscard]] Mat4 viewMatrix() const;
    [[nodiscard]] Mat4 projectionMatrix() const;

    // Draws one frame of this camera into `target`, now. Without a renderer the target is only made a
    // render target of its size; its pixels stay as they are.
    void RenderToTexture(const TextureRef& target);

private:
    [[nodiscard]] float tanHalfFov() const;
};

}  // namespace chiselry
