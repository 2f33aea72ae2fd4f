#pragma once
// A tutorial screen that pulses one highlighted part for as long as it is shown.

#include "platform/math.h"
#include "platform/ref.h"
#include "ui/ui_canvas.h"

namespace chiselry {

class RectTransform;

class TutorialScreen : public UICanvas {
public:
    Ref<RectTransform> toShift;  // the part that pulses
    Vec3 inScale{0.8f, 0.8f, 0.8f};

    [[nodiscard]] Routine ShowCanvasRoutine() override;
    // One pulse step; the chain ends at the first step that finds the screen hidden.
    void ScaleUp();

private:
    bool scalingUp_ = true;  // kept between shows
};

}  // namespace chiselry
