/*
 * Pulses toShift through a chain of tweens, each starting the next on completion.
 * ShowCanvasRoutine begins it with a shrink to inScale, beside the base class's show routine.
 */
#include "screens/tutorial_screen.h"

#include "platform/rect_transform.h"
#include "platform/scene.h"
#include "platform/tween.h"

namespace chiselry {

Routine TutorialScreen::ShowCanvasRoutine() {
    const Ref<TutorialScreen> self = this;
    scene().tweens().Scale(toShift->node(), inScale, 0.2f).SetEase(Ease::Linear).OnComplete([self] {
        if (self) self->ScaleUp();
    });
    co_await UICanvas::ShowCanvasRoutine();
}

void TutorialScreen::ScaleUp() {
    if (!visible || !toShift) return;
    const Ref<TutorialScreen> self = this;
    scene().tweens().Scale(toShift->node(), scalingUp_ ? Vec3(1) : inScale, 0.2f).SetEase(Ease::Linear).OnComplete([self] {
        if (self) self->ScaleUp();
    });
    // Flipped after the target was chosen, so targets alternate between 1 and inScale.
    scalingUp_ = !scalingUp_;
}

}  // namespace chiselry
