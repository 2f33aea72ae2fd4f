#include "auction/like_object.h"

#include "platform/scene.h"

namespace chiselry {

void LikeObject::init(Vec2 pos, const Ref<RectTransform>& bot) {
    rt = Get<RectTransform>();
    rt->anchoredPosition = pos;
    bottom = bot;
    Random& random = scene().random();
    currSpeed = flySpeed + random.Value() * flyDiff;
    roting = random.Value() < 0.5f;
    // The first swing starts from upright, so it covers half the arc in half the time.
    startSwingOrPulse(rotTime * 0.5f);
}

void LikeObject::onRoted() {
    inrot = !inrot;
    startSwingOrPulse(rotTime);
}

void LikeObject::startSwingOrPulse(float swingTime) {
    Tweens& tweens = scene().tweens();
    if (roting) {
        tw = tweens.RotateLocal(node(), Vec3(0, 0, inrot ? maxAngle : -maxAngle), swingTime);
    } else {
        const float s = inrot ? maxScale : minScale;
        tw = tweens.Scale(node(), Vec3(s, s, s), rotTime);
    }
    Ref<LikeObject> self(this);
    tw.OnComplete([self] {
        if (self) self->onRoted();
    });
}

void LikeObject::Update() {
    if (!rt) return;  // not started yet
    rt->anchoredPosition += Vec2(0, -1) * currSpeed * scene().deltaTime();
    if (bottom && rt->anchoredPosition.y < bottom->anchoredPosition.y) {
        tw.Kill();
        scene().Destroy(node());
    }
}

}  // namespace chiselry
