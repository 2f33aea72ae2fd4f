#include "level/camera_mover.h"

#include "platform/node.h"
#include "platform/scene.h"
#include "platform/tween.h"

namespace chiselry {

void CameraMover::MoveTo(const Node& tr, float time, float del, Ease ease) {
    Tweens& tweens = scene().tweens();
    tweens.Move(node(), tr.position(), time).SetDelay(del).SetEase(ease);
    tweens.Rotate(node(), tr.eulerAngles(), time).SetDelay(del).SetEase(ease);
}

void CameraMover::SetOn(const Node& tr) {
    node().SetPosition(tr.position());
    node().SetRotation(tr.rotation());
}

}  // namespace chiselry
