#include "screens/punched.h"

#include "platform/scene.h"
#include "platform/tween.h"

namespace chiselry {

namespace {
constexpr int kVibrato = 3;
constexpr float kElasticity = 1;
}  // namespace

void Punched::Punch(float sc, float time) {
    if (punching) return;
    baseScale = node().localScale();
    punching = true;
    Ref<Punched> self(this);
    scene().tweens().PunchScale(node(), baseScale * sc, time, kVibrato, kElasticity).OnComplete([self] {
        if (self) self->OnPunchEnded();
    });
}

void Punched::OnPunchEnded() {
    node().SetLocalScale(baseScale);
    punching = false;
}

}  // namespace chiselry
