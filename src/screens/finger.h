#pragma once
// The pointing finger of the hints: a picture that runs along a path of nodes, pass after pass, until
// stopped. The path moves the picture's local position, and its rectangle's anchored position follows it
// each frame, so path nodes and the picture are laid out in the same interface units.

#include <vector>

#include "platform/math.h"
#include "platform/ref.h"
#include "platform/tween.h"
#include "ui/ui_canvas.h"

namespace chiselry {

class Node;

class Finger : public UICanvas {
public:
    std::vector<Ref<Node>> pathPoses;  // waypoints, in order
    Ref<Node> finger;                  // the picture that moves
    Tween tw;                          // the running pass, if any
    float fingerTime = 2;              // seconds per pass

    // From the first point, then along the path without end.
    void StartFinger();
    void OnDone();
    void Stop();

    [[nodiscard]] const std::vector<Vec3>& Points() const { return points_; }

protected:
    void Awake() override;
    void LateUpdate() override;

    // Places of pathPoses, taken when the finger is created: an interface node gives its anchored position,
    // any other node its local position.
    std::vector<Vec3> points_;

private:
    void TakePoints();
    void StartPass();
    void FollowPath();

    bool pointsTaken_ = false;
};

}  // namespace chiselry
