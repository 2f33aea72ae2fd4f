#pragma once
// A bidder's figure in the auction hall. It waves for half a second when its bubble is about to pop up.

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace chiselry {

class Animator;

class AnimatedPerson final : public Component {
public:
    Ref<Animator> animator;  // found on the figure itself when it wakes; has the boolean "wave"

    void PlayWave();
    [[nodiscard]] Routine ScheduledResetWave(float time);

protected:
    void Awake() override;
};

}  // namespace chiselry
