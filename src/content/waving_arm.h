#pragma once
// Poses a bidder's waving arm from its Animator: while "wave" is on the arm eases up from where it hangs to
// `raisedEuler` (local Euler degrees) and swings a little about its z while it is up; when "wave" goes off
// it eases back down. Sits on the arm; `animator` is the figure's.

#include "content/auction_hall.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace chiselry {

class Animator;

class WavingArm final : public Component {
public:
    Ref<Animator> animator;
    Vec3 raisedEuler = kRaisedArm;
    float riseTime = 0.2f;  // seconds from hanging to raised, and back
    float swingDegrees = 18;  // the wave's swing either side of raised
    float swingsPerSecond = 2.5f;

    // 0 hanging, 1 raised; eased.
    [[nodiscard]] float raised() const { return raised_; }

protected:
    void Start() override;
    void Update() override;

private:
    Quat hanging_{1, 0, 0, 0};
    float progress_ = 0;  // linear in time, 0..1
    float raised_ = 0;
    float swingTime_ = 0;
};

}  // namespace chiselry
