/*
 * Converts between world, viewport and screen points by undoing or applying the node's rotation
 * and position, and scaling by the frustum's size at the point's depth. Sizes come from pixelWidth
 * and pixelHeight, so setting targetTexture changes the aspect, projection and rays together.
 * RenderToTexture relies on that when it swaps its target in for one draw.
 */
#include "platform/camera.h"

#include <cmath>
#include <utility>

#include "platform/assert.h"
#include "platform/scene.h"

namespace chiselry {

int Camera::pixelWidth() const { return targetTexture ? targetTexture->width : scene().screen().width; }

int Camera::pixelHeight() const { return targetTexture ? targetTexture->height : scene().screen().height; }

float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

Vec3 Camera::forward() const { return node().forward(); }

float Camera::tanHalfFov() const { return std::tan(glm::radians(fieldOfView) * 0.5f); }

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    // For a unit quaternion the conjugate is the inverse, so this undoes the node's rotation. The
    // node's scale plays no part.
    const Vec3 local = glm::conjugate(node().rotation()) * (world - node().position());
    const float halfHeight = local.z * tanHalfFov();  // half the frustum's height at that distance
    // With a 90 degree field of view and aspect 1, local (5, 0, 10) has halfHeight 10 and gives
    // (0.75, 0.5, 10). Keeping z lets ViewportToWorldPoint reverse the division.
    return {0.5f + 0.5f * local.x / (halfHeight * aspect()), 0.5f + 0.5f * local.y / halfHeight, local.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
    const float halfHeight = viewport.z * tanHalfFov();
    const Vec3 local{(2 * viewport.x - 1) * halfHeight * aspect(), (2 * viewport.y - 1) * halfHeight, viewport.z};
    return node().position() + node().rotation() * local;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Ray Camera::ScreenPointToRay(Vec2 screenPoint) const {
    const Vec3 onNear = ViewportToWorldPoint(
        {screenPoint.x / static_cast<float>(pixelWidth()), screenPoint.y / static_cast<float>(pixelHeight()), nearClip});
    // The direction runs from the camera's position to the near-plane point and is not normalised
    // here.
    return {onNear, onNear - node().position()};
}

Mat4 Camera::viewMatrix() const {
    // The right-hand factor applies first: the camera moves to the origin, then its rotation is
    // undone.
    return glm::mat4_cast(glm::conjugate(node().rotation())) * glm::translate(Mat4(1.0f), -node().position());
}

Mat4 Camera::projectionMatrix() const { return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClip, farClip); }

void Camera::RenderToTexture(const TextureRef& target) {
    CHISELRY_ASSERT(target && target->width > 0 && target->height > 0, "RenderToTexture needs a texture with a size");
    target->renderTarget = true;
    const size_t bytes = static_cast<size_t>(target->width) * static_cast<size_t>(target->height) * 4;
    // Four bytes a pixel; a buffer that already has the right size keeps its contents.
    if (target->pixels.size() != bytes) target->pixels.resize(bytes, 0);
    Renderer* renderer = scene().renderer();
    if (!renderer) return;
    // While it renders, the camera's aspect (and what it reports to the renderer) is the texture's.
    TextureRef previous = std::exchange(targetTexture, target);
    renderer->RenderCamera(*this, *target);
    targetTexture = std::move(previous);
}

}  // namespace chiselry
