/*
 * Applies a viewpoint's world pose to the camera's node, either through tweens or at once.
 */
#include "level/camera_mover.h"

#include "platform/node.h"
#include "platform/scene.h"
#include "platform/tween.h"

namespace chiselry {

void CameraMover::MoveTo(const Node& viewpoint, float seconds, float delay, Ease ease) {
    // Position and rotation are separate tweens; equal duration, delay and ease keep them in step.
    Tweens& tweens = scene().tweens();
    tweens.Move(node(), viewpoint.position(), seconds).SetDelay(delay).SetEase(ease);
    tweens.Rotate(node(), viewpoint.eulerAngles(), seconds).SetDelay(delay).SetEase(ease);
}

void CameraMover::SetOn(const Node& viewpoint) {
    node().SetPosition(viewpoint.position());
    node().SetRotation(viewpoint.rotation());
}

}  // namespace chiselry
