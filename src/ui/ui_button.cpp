#include "ui/ui_button.h"

#include "platform/assert.h"
#include "platform/log.h"
#include "platform/rect_transform.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "ui/ui_master_canvas.h"

namespace chiselry {

void UIButton::OnEnable() {
    Init();
    if (button_) return;  // hooked once in the button's life
    button_ = Get<Button>();
    CHISELRY_ASSERT(button_, "a UIButton needs a Button on its node");
    // The engine's button may outlive this component.
    button_->AddListener([self = Ref<UIButton>(this)] {
        if (self) self->HandleButtonClick();
    });
}

void UIButton::HandleButtonClick() {
    if (onClickAudioClip) {
        // Without a master canvas the click still goes through, only silently.
        if (masterCanvas)
            masterCanvas->PlayAudioClip(onClickAudioClip);
        else
            Log::Error("Master Canvas is not specified! Cannot play the click sound of " + node().path());
    }
    if (onClickAnimation == OnClickAnimationType::None) {
        onClick.Invoke();
        return;
    }

    StopIdleAnimation();
    const Vec3 rest = initialScale;  // the press always comes back to the rest scale
    const float half = onClickAnimationScale.duration * 0.5f;
    const Ease ease = onClickAnimationScale.easing;
    Tweens& tweens = scene().tweens();
    // A second click cuts the first press short, so only the last press reaches its listeners.
    tweens.KillAll(Rect().node());
    StartRoutine(Press(rest, half, ease));
}

Routine UIButton::Press(Vec3 rest, float halfSeconds, Ease ease) {
    Tweens& tweens = scene().tweens();
    Node& pressed = Rect().node();
    if (!co_await tweens.Scale(pressed, rest * onClickAnimationScale.scaleMultiplier, halfSeconds).SetEase(ease)) co_return;
    if (!co_await tweens.Scale(pressed, rest, halfSeconds).SetEase(ease)) co_return;
    OnClickBehaviour();
}

void UIButton::OnClickBehaviour() {
    StartIdleAnimation();
    onClick.Invoke();
}

}  // namespace chiselry
