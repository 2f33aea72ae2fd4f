#pragma once
// CameraMover carries the view camera between viewpoints: nodes placed in the scene whose world pose is a
// camera pose. It sits on the node that carries the camera and has no per-frame work of its own.

#include "platform/component.h"
#include "platform/easing.h"

namespace chiselry {

class Node;

class CameraMover final : public Component {
public:
    // Glides to the viewpoint's world position and world rotation (the short way) over `seconds` after `delay`.
    // The tweens are not kept: a later move runs alongside this one, and earlier ones are not stopped.
    void MoveTo(const Node& viewpoint, float seconds, float delay, Ease ease);
    // Onto the viewpoint's world pose at once; running moves go on.
    void SetOn(const Node& viewpoint);
};

}  // namespace chiselry
