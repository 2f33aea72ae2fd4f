/*
 * Runs one scale punch at a time, with punching_ set until the tween completes.
 */
#include "screens/punched.h"

#include "platform/scene.h"
#include "platform/tween.h"

namespace chiselry {

namespace {
constexpr int kVibrato = 3;
constexpr float kElasticity = 1;
}  // namespace

void Punched::Punch(float factor, float seconds) {
    if (punching_) return;
    baseScale_ = node().localScale();
    punching_ = true;
    // The icon may be gone when the tween ends, so the callback tests its Ref first.
    scene().tweens().PunchScale(node(), baseScale_ * factor, seconds, kVibrato, kElasticity).OnComplete([self = Ref<Punched>(this)] {
        if (self) self->OnPunchEnded();
    });
}

void Punched::OnPunchEnded() {
    node().SetLocalScale(baseScale_);
    punching_ = false;
}

}  // namespace chiselry
