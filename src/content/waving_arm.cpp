#include "content/waving_arm.h"

#include <algorithm>
#include <cmath>

#include "platform/animator.h"
#include "platform/node.h"
#include "platform/scene.h"

namespace chiselry {

void WavingArm::Start() { hanging_ = node().localRotation(); }

void WavingArm::Update() {
    const bool waving = animator && animator->GetBool("wave");
    if (!waving && progress_ == 0) return;  // hanging still: leave the pose alone
    const float dt = scene().deltaTime();
    const float step = riseTime > 0 ? dt / riseTime : 1;
    progress_ = std::clamp(progress_ + (waving ? step : -step), 0.0f, 1.0f);
    raised_ = progress_ * progress_ * (3 - 2 * progress_);
    swingTime_ = progress_ > 0 ? swingTime_ + dt : 0;
    // The swing starts at raised and fades in and out with the arm, so rising and falling stay smooth.
    constexpr float kTwoPi = 6.2831853f;
    const float swing = raised_ * swingDegrees * std::sin(kTwoPi * swingsPerSecond * swingTime_);
    node().SetLocalRotation(hanging_ * EulerToQuat(raised_ * raisedEuler + Vec3(0, 0, swing)));
}

}  // namespace chiselry
