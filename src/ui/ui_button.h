#pragma once
// A UI element that reacts to clicks of the engine's button on its node: an optional click sound through
// the master canvas, an optional press animation, then its own onClick. With the press animation the
// listeners run only once the press has finished.

#include "platform/audio.h"
#include "platform/button.h"
#include "platform/easing.h"
#include "platform/event.h"
#include "platform/ref.h"
#include "ui/ui_element.h"

namespace chiselry {

class UIButton : public UIElement {
public:
    enum class OnClickAnimationType : uint8_t { None = 0, Scale = 1 };
    struct BaseOnClickAnimation {
        float duration = 0.3f;
        Ease easing = Ease::InOutQuad;
    };
    struct OnClickAnimationScaleInfo : BaseOnClickAnimation {
        float scaleMultiplier = 0.8f;
    };

    Event onClick;
    AudioClipRef onClickAudioClip;  // may be empty
    OnClickAnimationType onClickAnimation = OnClickAnimationType::None;
    OnClickAnimationScaleInfo onClickAnimationScale;

    void HandleButtonClick();
    // The button is Idle again (its idle animation restarts), then the listeners run.
    void OnClickBehaviour();

protected:
    void OnEnable() override;

private:
    // The press animation: down and back up, then OnClickBehaviour.
    [[nodiscard]] Routine Press(Vec3 rest, float halfSeconds, Ease ease);

    Ref<Button> button_;
};

}  // namespace chiselry
