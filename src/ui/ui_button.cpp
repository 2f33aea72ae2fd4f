#include "ui/ui_button.h"

#include "platform/assert.h"
#include "platform/log.h"
#include "platform/rect_transform.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "ui/ui_master_canvas.h"

namespace chiselry {

void UIButton::OnEnable() {
    init();
    if (_button) return;  // hooked once in the button's life
    _button = Get<Button>();
    CHISELRY_ASSERT(_button, "a UIButton needs a Button on its node");
    // The engine's button may outlive this component.
    _button->AddListener([self = Ref<UIButton>(this)] {
        if (self) self->HandleButtonClick();
    });
}

void UIButton::HandleButtonClick() {
    if (OnClickAudioClip) {
        // Without a master canvas the click still goes through, only silently.
        if (MasterCanvas)
            MasterCanvas->PlayAudioClip(OnClickAudioClip);
        else
            Log::Error("Master Canvas is not specified! Cannot play the click sound of " + node().path());
    }
    if (OnClickAnimation == OnClickAnimationType::None) {
        OnClick.Invoke();
        return;
    }

    StopIdleAnimation();
    const Vec3 rest = InitialScale;  // the press always comes back to the rest scale
    const float half = OnClickAnimationScale.Duration * 0.5f;
    const Ease ease = OnClickAnimationScale.Easing;
    Tweens& tweens = scene().tweens();
    // A second click cuts the first press short, so only the last press reaches its listeners.
    tweens.KillAll(Rect().node());
    tweens.Scale(Rect().node(), rest * OnClickAnimationScale.ScaleMultiplier, half)
        .SetEase(ease)
        .OnComplete([self = Ref<UIButton>(this), rest, half, ease] {
            if (!self) return;
            self->scene().tweens().Scale(self->Rect().node(), rest, half).SetEase(ease).OnComplete([self] {
                if (self) self->OnClickBehaviour();
            });
        });
}

void UIButton::OnClickBehaviour() {
    StartIdleAnimation();
    OnClick.Invoke();
}

}  // namespace chiselry
