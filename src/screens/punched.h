#pragma once
// The pop of one like icon: a short punch of its scale. A pop asked for while one runs is dropped, not
// queued, so a fast count never piles scale tweens onto an icon.

#include "platform/component.h"
#include "platform/routine.h"
#include "platform/math.h"

namespace chiselry {

class Punched : public Component {
public:
    // Punches the scale by `factor` times the scale it has now, for `seconds`; then back to that scale.
    void Punch(float factor, float seconds);

    [[nodiscard]] bool IsPunching() const { return punching_; }

private:
    [[nodiscard]] Routine Pop(float factor, float seconds);

    bool punching_ = false;
    Vec3 baseScale_{1, 1, 1};
};

}  // namespace chiselry
