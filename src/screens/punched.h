#pragma once
// The pop of one like icon: a short punch of its scale. A pop asked for while one runs is dropped, not
// queued, so a fast count never piles scale tweens onto an icon.

#include "platform/component.h"
#include "platform/math.h"

namespace chiselry {

class Punched : public Component {
public:
    // Punches the scale by `factor` times the scale it has now, for `seconds`; then back to that scale.
    // A tween, not a routine: the count that pops the icons goes on while the screen hides.
    void Punch(float factor, float seconds);

    [[nodiscard]] bool IsPunching() const { return punching_; }

private:
    void OnPunchEnded();

    bool punching_ = false;
    Vec3 baseScale_{1, 1, 1};
};

}  // namespace chiselry
