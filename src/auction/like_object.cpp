/*
 * Lets an object fall at a random speed while it either swings or pulses, as drawn in Init. The
 * end of each tween flips the direction and starts the next, so the motion repeats until Update
 * finds the object below bottom and destroys its node.
 */
#include "auction/like_object.h"

#include "platform/scene.h"

namespace chiselry {

void LikeObject::Init(Vec2 pos, const Ref<RectTransform>& bot) {
    rt = Get<RectTransform>();
    rt->anchoredPosition = pos;
    bottom = bot;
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
        tw = tweens.RotateLocal(node(), Vec3(0, 0, swingingOut ? maxAngle : -maxAngle), swingTime);
    } else {
        const float s = swingingOut ? maxScale : minScale;
        tw = tweens.Scale(node(), Vec3(s, s, s), swingSeconds);
    }
    // The callback may run after this object is gone, so it holds a Ref and tests it first.
    Ref<LikeObject> self(this);
    tw.OnComplete([self] {
        if (self) self->OnSwingEnded();
    });
}

void LikeObject::Update() {
    if (!rt) return;  // not started yet
    rt->anchoredPosition += Vec2(0, -1) * currSpeed * scene().deltaTime();
    if (bottom && rt->anchoredPosition.y < bottom->anchoredPosition.y) {
        // Stops the tween before the node it moves goes away.
        tw.Kill();
        scene().Destroy(node());
    }
}

}  // namespace chiselry
