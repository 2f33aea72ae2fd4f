#include "screens/like_object.h"

#include "platform/scene.h"

namespace chiselry {

void LikeObject::Init(Vec2 pos, const Ref<RectTransform>& bot) {
    rect_ = Get<RectTransform>();
    rect_->anchoredPosition = pos;
    bottom_ = bot;
    Random& random = scene().random();
    currSpeed = flySpeed + random.Value() * flyDiff;
    swinging = random.Value() < 0.5f;
    // The first swing starts from upright, so it covers half the arc in half the time.
    StartSwingOrPulse(swingSeconds * 0.5f);
}

void LikeObject::OnSwingEnded() {
    swingingOut = !swingingOut;
    StartSwingOrPulse(swingSeconds);
}

void LikeObject::StartSwingOrPulse(float swingTime) {
    Tweens& tweens = scene().tweens();
    if (swinging) {
        swing_ = tweens.RotateLocal(node(), Vec3(0, 0, swingingOut ? maxAngle : -maxAngle), swingTime);
    } else {
        const float s = swingingOut ? maxScale : minScale;
        swing_ = tweens.Scale(node(), Vec3(s, s, s), swingSeconds);
    }
    Ref<LikeObject> self(this);
    swing_.OnComplete([self] {
        if (self) self->OnSwingEnded();
    });
}

void LikeObject::Update() {
    if (!rect_) return;  // not started yet
    rect_->anchoredPosition += Vec2(0, -1) * currSpeed * scene().deltaTime();
    if (bottom_ && rect_->anchoredPosition.y < bottom_->anchoredPosition.y) {
        swing_.Kill();
        scene().Destroy(node());
    }
}

}  // namespace chiselry
