/*
 * Moves the chisel with tweens and, once a frame, eases its yaw and aim point toward their
 * targets. A strike is Lunge and then SpringBack, awaited in that order: the first stores the
 * start position and raises hitting_, the second returns there and clears it. While hitting_ is
 * set UpdateRotation leaves the yaw alone, so it does not fight the rotation tween of a travel.
 */
#include "sculpting/chisel.h"

#include <algorithm>
#include <cmath>

#include "platform/node.h"
#include "platform/scene.h"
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

// Call it before ResetRotation and with the aim point at its rest, since UpdateRotation glides
// back to whatever is recorded here. Only rest's rotation is read, not its position.
void Chisel::SetDefaultPosition(const Node& rest) {
    defaultRotation_ = rest.rotation();
    aimRest_ = aimPos->localPosition();
}

void Chisel::ResetRotation() { scene().tweens().Rotate(node(), QuatToEuler(defaultRotation_), kResetRotationSeconds); }

Routine Chisel::Lunge(Ref<SingleElement> element) {
    strikeStart_ = node().position();
    struck_ = element;
    // Stays off until the next StartSteering, so the yaw holds still between the strike and the
    // next focus.
    steering_ = false;
    hitting_ = true;
    motion_.Kill();
    if (auto* sound = scene().services().Find<SoundEngine>()) sound->PlayAddons(AddonsEffect::Whoosh);
    motion_ = scene().tweens().Move(node(), element->node().position(), kLungeSeconds).SetEase(Ease::InQuad);
    co_await motion_;
}

Routine Chisel::SpringBack() {
    // Dropped before the way back, so the aim point already glides to its rest while hitting_ is
    // still set.
    struck_ = nullptr;
    motion_ = scene().tweens().Move(node(), strikeStart_, kSpringBackSeconds).SetEase(Ease::OutQuad);
    if (auto* sound = scene().services().Find<SoundEngine>()) sound->PlayEffectClip();
    co_await motion_;
    hitting_ = false;
}

void Chisel::MoveTo(const Node& rest, float seconds) {
    hitting_ = true;
    StartRoutine(Travel(rest.position(), rest.eulerAngles(), seconds));
}

Routine Chisel::Travel(Vec3 position, Vec3 eulerAngles, float seconds) {
    Tweens& tweens = scene().tweens();
    Tween move = tweens.Move(node(), position, seconds);
    tweens.Rotate(node(), eulerAngles, seconds);
    co_await move;
    hitting_ = false;
}

void Chisel::GoAway() {
    // A lunge or spring-back still running would pull the position against the rise.
    motion_.Kill();
    motion_ = scene().tweens().Move(node(), node().position() + kGoAwayRise, kGoAwaySeconds);
}

void Chisel::UpdateRotation() {
    const float dt = scene().deltaTime();
    Node& aim = *aimPos;
    if (hitting_ && struck_)
        aim.SetPosition(glm::mix(aim.position(), struck_->node().position(), Factor(kAimGlideRate, dt)));
    else
        aim.SetLocalPosition(glm::mix(aim.localPosition(), aimRest_, Factor(kAimGlideRate, dt)));
    if (hitting_ || !steering_) return;

    // The yaw's sign follows the side of x = 0 the chisel stands on; its size grows with the distance.
    const float x = node().position().x;
    const float side = x >= 0 ? 1.0f : -1.0f;
    const Vec3 e = node().eulerAngles();
    // At x = 1.5 the yaw is -67.5 degrees; x = -0.2 counts as 0.5 and gives 22.5; from 2 outward
    // it stays at 90 degrees to either side.
    const float yaw = -kYawPerUnit * side * std::clamp(std::abs(x), kMinSteerX, kMaxSteerX);
    const Quat target = EulerToQuat({e.x, yaw, e.z});
    node().SetRotation(glm::slerp(node().rotation(), target, Factor(kSteerRate, dt)));
}

}  // namespace chiselry
