#include "screens/finger.h"

#include "platform/log.h"
#include "platform/node.h"
#include "platform/rect_transform.h"
#include "platform/scene.h"

namespace chiselry {

void Finger::Awake() { TakePoints(); }

// Interface nodes are placed by their anchored position, so a path node's anchored position is its place
// on the path; other nodes give their local position.
void Finger::TakePoints() {
    points_.clear();
    points_.reserve(pathPoses.size());
    for (const Ref<Node>& pose : pathPoses) {
        if (!pose) continue;
        const auto* rect = pose->Get<RectTransform>();
        points_.push_back(rect ? Vec3(rect->anchoredPosition, 0) : pose->localPosition());
    }
    pointsTaken_ = true;
}

void Finger::StartFinger() {
    // The hints may start the finger before its canvas was ever shown.
    if (!pointsTaken_) TakePoints();
    if (points_.empty()) {
        Log::Error("Finger " + node().name() + " has no path nodes");
        return;
    }
    // A second pass running beside the first could never be stopped.
    Stop();
    finger->SetLocalPosition(points_.front());
    StartPass();
}

void Finger::OnDone() { StartPass(); }

void Finger::Stop() { tw.Kill(false); }

void Finger::LateUpdate() { FollowPath(); }

void Finger::StartPass() {
    const Ref<Finger> self = this;
    tw = scene().tweens().MovePathLocal(*finger, points_, fingerTime).SetEase(Ease::Linear).OnComplete([self] {
        if (self) self->OnDone();
    });
}

// The path moves the picture's local position; its rectangle follows, as the interface draws by it.
void Finger::FollowPath() {
    if (!finger) return;
    if (auto* rect = finger->Get<RectTransform>()) rect->anchoredPosition = Vec2(finger->localPosition());
}

}  // namespace chiselry
