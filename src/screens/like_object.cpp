/*
 * Drives one icon from launch to removal. Init places it, rolls its speed and style and starts a
 * routine that plays one tween after another. Update lowers the icon by speed times frame time and
 * ends both tween and node.
 */
#include "screens/like_object.h"

#include "platform/scene.h"

namespace chiselry {

void LikeObject::Init(Vec2 pos, const Ref<RectTransform>& bot) {
    rect_ = Get<RectTransform>();
    rect_->anchoredPosition = pos;
    bottom_ = bot;
    Random& random = scene().random();
    // With the defaults, a random value of 0.5 gives 500 + 0.5 * 300 = 650.
    currSpeed = flySpeed + random.Value() * flyDiff;
    swinging = random.Value() < 0.5f;
    StartRoutine(SwingOrPulse());
}

Routine LikeObject::SwingOrPulse() {
    Tweens& tweens = scene().tweens();
    // The first swing starts from upright, so it covers half the arc in half the time.
    float seconds = swingSeconds * 0.5f;
    for (;;) {
        if (swinging) {
            swing_ = tweens.RotateLocal(node(), Vec3(0, 0, swingingOut ? maxAngle : -maxAngle), seconds);
        } else {
            const float s = swingingOut ? maxScale : minScale;
            swing_ = tweens.Scale(node(), Vec3(s, s, s), swingSeconds);
        }
        // A false result ends the loop, so no further tween starts on this node.
        if (!co_await swing_) co_return;
        swingingOut = !swingingOut;
        seconds = swingSeconds;
    }
}

void LikeObject::Update() {
    if (!rect_) return;  // not started yet
    rect_->anchoredPosition += Vec2(0, -1) * currSpeed * scene().deltaTime();
    if (bottom_ && rect_->anchoredPosition.y < bottom_->anchoredPosition.y) {
        // The tween acts on this node, so it is stopped before the node goes.
        swing_.Kill();
        scene().Destroy(node());
    }
}

}  // namespace chiselry
