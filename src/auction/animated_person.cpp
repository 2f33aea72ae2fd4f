/*
 * Turns the animator's "wave" flag on and has a routine turn it off half a second later.
 */
#include "auction/animated_person.h"

#include "platform/animator.h"
#include "platform/node.h"

namespace chiselry {
namespace {
constexpr float kWaveSeconds = 0.5f;
}  // namespace

void AnimatedPerson::Awake() { animator = node().GetInChildren<Animator>(true); }

void AnimatedPerson::PlayWave() {
    animator->SetBool("wave", true);
    StartRoutine(ScheduledResetWave(kWaveSeconds));
}

Routine AnimatedPerson::ScheduledResetWave(float time) {
    co_await WaitSeconds(time);
    // The animator can vanish during the wait, hence the test.
    if (animator) animator->SetBool("wave", false);
}

}  // namespace chiselry
