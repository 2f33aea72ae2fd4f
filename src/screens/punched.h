#pragma once
// The pop of one like icon: a short punch of its scale. A pop asked for while one runs is dropped, not
// queued, so a fast count never piles scale tweens onto an icon.

#include "platform/component.h"
#include "platform/math.h"

namespace chiselry {

class Punched : public Component {
public:
    // Punches the scale by sc times the scale it has now, for `time` seconds.
    void Punch(float sc, float time);
    // The pop is over: back to the scale it had before.
    void OnPunchEnded();

    [[nodiscard]] bool IsPunching() const { return punching; }

protected:
    bool punching = false;
    Vec3 baseScale{1, 1, 1};
};

}  // namespace chiselry
