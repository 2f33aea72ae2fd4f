#include "sculpting/chisel.h"

#include <algorithm>
#include <cmath>

#include "platform/node.h"
#include "platform/scene.h"
#include "sculpting/sculpting_gameplay.h"
#include "sculpting/single_element.h"
#include "sound/sound_engine.h"

namespace chiselry {
namespace {

constexpr float kLungeSeconds = 0.2f;
constexpr float kSpringBackSeconds = 0.3f;
constexpr float kResetRotationSeconds = 0.3f;
constexpr float kGoAwaySeconds = 1;
constexpr Vec3 kGoAwayRise{0, 15, 0};
constexpr float kAimGlideRate = 3;  // per second
constexpr float kSteerRate = 5;     // per second
constexpr float kYawPerUnit = 45;   // degrees per world unit off x = 0
constexpr float kMinSteerX = 0.5f, kMaxSteerX = 2;

// A very long frame jumps straight to the target instead of overshooting it.
float Factor(float rate, float dt) { return std::min(1.0f, rate * dt); }

}  // namespace

void Chisel::SetDefaultPosition(const Node& startP) {
    dRot = startP.rotation();
    defAimPos = aimPos->localPosition();
}

void Chisel::ResetRotation() { scene().tweens().Rotate(node(), QuatToEuler(dRot), kResetRotationSeconds); }

void Chisel::SetForCarve([[maybe_unused]] const Ref<SingleElement>& el, [[maybe_unused]] Vec3 basePos) { lerping = true; }

void Chisel::HitElement(const Ref<SingleElement>& el) {
    prevPos = node().position();
    elem = el;
    lerping = false;
    hitting = true;
    tw.Kill();
    SoundEngine::instance->PlayAddons(AddonsEffect::Whoosh);
    // A tween dies with its node; the guards cover a chisel component removed on its own.
    tw = scene().tweens().Move(node(), el->node().position(), kLungeSeconds).SetEase(Ease::InQuad).OnComplete([self = Ref<Chisel>(this)] {
        if (self) self->Hitted();
    });
}

void Chisel::Hitted() {
    if (elem) {
        elem->DestroyElem();
        elem = nullptr;
    }
    tw = scene().tweens().Move(node(), prevPos, kSpringBackSeconds).SetEase(Ease::OutQuad).OnComplete([self = Ref<Chisel>(this)] {
        if (self) self->HitDone();
    });
    SoundEngine::instance->PlayEffectClip();
}

void Chisel::HitDone() {
    hitting = false;
    SculptingGameplay::instance->SelectNextElem();
}

void Chisel::MoveTo(const Node& tr, float t) {
    hitting = true;
    Tweens& tweens = scene().tweens();
    tweens.Move(node(), tr.position(), t).OnComplete([self = Ref<Chisel>(this)] {
        if (self) self->Moved();
    });
    tweens.Rotate(node(), tr.eulerAngles(), t);
}

void Chisel::GoAway() {
    tw.Kill();
    tw = scene().tweens().Move(node(), node().position() + kGoAwayRise, kGoAwaySeconds);
}

void Chisel::Cancel() {
    tw.Kill();
    tw = {};
}

void Chisel::UpdateRot() {
    const float dt = scene().deltaTime();
    Node& aim = *aimPos;
    if (hitting && elem)
        aim.SetPosition(glm::mix(aim.position(), elem->node().position(), Factor(kAimGlideRate, dt)));
    else
        aim.SetLocalPosition(glm::mix(aim.localPosition(), defAimPos, Factor(kAimGlideRate, dt)));
    if (hitting || !lerping) return;

    // The yaw's sign follows the side of x = 0 the chisel stands on; its size grows with the distance.
    const float x = node().position().x;
    const float side = x >= 0 ? 1.0f : -1.0f;
    const Vec3 e = node().eulerAngles();
    const float yaw = -kYawPerUnit * side * std::clamp(std::abs(x), kMinSteerX, kMaxSteerX);
    const Quat target = EulerToQuat({e.x, yaw, e.z});
    node().SetRotation(glm::slerp(node().rotation(), target, Factor(kSteerRate, dt)));
}

}  // namespace chiselry
