#pragma once
// One piece of the interface (a panel, a label, an icon, a button) on a UI rectangle node. It remembers its
// rest pose, can be put at its hidden pose, animates in and out, and can run one idle animation while it
// rests. It never decides by itself when to appear: its canvas starts AnimateIn / AnimateOut and watches
// elementState.

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "ui/animations_set.h"

namespace chiselry {

class RectTransform;
class UIMasterCanvas;

class UIElement : public Component {
public:
    enum class State : uint8_t { Unknown = 0, Idle = 1, Hidden = 2, AnimatingIn = 3, AnimatingOut = 4 };
    enum class IdleAnimationType : uint8_t { None = 0, PunchScale = 1, Pulsing = 2, Rotating = 3 };

    struct IdleAnimationInfo {
        float duration = 0.3f;  // read by the punch only
    };
    struct IdlePunchScaleInfo : IdleAnimationInfo {
        float power = 0.25f;
    };
    struct IdlePulsingInfo : IdleAnimationInfo {
        float minScale = 0.9f;
        float maxScale = 1.1f;
        float timeOffset = 0;
        float speedComponent = 1.25f;
    };
    struct IdleRotationInfo : IdleAnimationInfo {
        float minRotation = -10;  // degrees about the axis out of the screen
        float maxRotation = 10;
        float timeOffset = 0;
        float speedComponent = 1.25f;
    };

    // Set by the canvas that collects this element; buttons play their click sound through it.
    Ref<UIMasterCanvas> masterCanvas;
    bool hideOnStart = false;  // hidden on every activation; the canvas brings it in only with bringInOnIn
    bool bringInOnIn = false;
    State elementState = State::Unknown;
    Vec2 initialAnchoredPosition{0, 0};  // rest pose
    Vec3 initialScale{1, 1, 1};
    bool enableAnimationsIn = false;
    AnimationsSet animationsIn;
    bool enableAnimationsOut = false;
    AnimationsSet animationsOut;
    bool enableIdleAnimation = false;
    IdleAnimationType idleAnimation = IdleAnimationType::None;
    IdlePunchScaleInfo idlePunchScale;
    IdlePulsingInfo idlePulsing;
    IdleRotationInfo idleRotation;

    [[nodiscard]] RectTransform& Rect();
    [[nodiscard]] bool isVisible() const { return elementState == State::Idle; }
    [[nodiscard]] bool isHidden() const { return elementState == State::Hidden; }

    // Captures the rest pose (once in the element's life) and applies hideOnStart.
    void Init();
    // Rest anchored position plus the in-set's slide offset, whether or not that slide is enabled.
    void PlaceHidden();
    // Started by the element's canvas, which owns them.
    [[nodiscard]] Routine AnimateIn();
    [[nodiscard]] Routine AnimateOut();
    void StartIdleAnimation();
    void StopIdleAnimation();
    [[nodiscard]] Routine PulsingAnimationRoutine();
    [[nodiscard]] Routine RotatingAnimationRoutine();

protected:
    void OnEnable() override { Init(); }

private:
    Ref<RectTransform> rectTransform_;
    bool initialTransformInitialized_ = false;
    bool animatingIdle_ = false;
};

}  // namespace chiselry
