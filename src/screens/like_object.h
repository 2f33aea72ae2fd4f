#pragma once
// One icon of the likes stream: it falls straight down at its own speed while it either swings from side
// to side or pulses in size, and removes itself once it has passed the bottom_ line.

#include "platform/component.h"
#include "platform/math.h"
#include "platform/rect_transform.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/tween.h"

namespace chiselry {

class LikeObject : public Component {
private:
    Ref<RectTransform> rect_;
    Ref<RectTransform> bottom_;

public:
    float maxScale = 1.7f;  // the two sizes of a pulsing icon
    float minScale = 1.4f;
    float maxAngle = 20;   // tilt of a swinging icon, degrees
    float flySpeed = 500;  // slowest fall, interface units per second
    float flyDiff = 300;   // random extra fall speed
    float currSpeed = 0;
    bool swinging = false;  // swings (true) or pulses (false)
    bool swingingOut = true;    // which end of the swing or pulse it heads for
    float swingSeconds = 0.4f;  // seconds per swing or pulse

private:
    Tween swing_;

public:
    // Starts the icon at anchored position pos; it goes once below bot's height.
    void Init(Vec2 pos, const Ref<RectTransform>& bot);

protected:
    void Update() override;

private:
    // Swings or pulses from one end to the other until the icon goes.
    [[nodiscard]] Routine SwingOrPulse();
};

}  // namespace chiselry
