#pragma once
// One piece of the interface (a panel, a label, an icon, a button) on a UI rectangle node. It remembers its
// rest pose, can be put at its hidden pose, animates in and out, and can run one idle animation while it
// rests. It never decides by itself when to appear: its canvas starts AnimateIn / AnimateOut and watches
// ElementState.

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
        float Duration = 0.3f;  // read by the punch only
    };
    struct IdlePunchScaleInfo : IdleAnimationInfo {
        float Power = 0.25f;
    };
    struct IdlePulsingInfo : IdleAnimationInfo {
        float MinScale = 0.9f;
        float MaxScale = 1.1f;
        float TimeOffset = 0;
        float SpeedComponent = 1.25f;
    };
    struct IdleRotationInfo : IdleAnimationInfo {
        float MinRot = -10;  // degrees about the axis out of the screen
        float MaxRot = 10;
        float TimeOffset = 0;
        float SpeedComponent = 1.25f;
    };

    // Set by the canvas that collects this element; buttons play their click sound through it.
    Ref<UIMasterCanvas> MasterCanvas;
    bool HideOnStart = false;  // hidden on every activation; the canvas brings it in only with BringInOnIn
    bool BringInOnIn = false;
    State ElementState = State::Unknown;
    Vec2 InitialAnchoredPosition{0, 0};  // rest pose
    Vec3 InitialScale{1, 1, 1};
    bool EnableAnimationsIn = false;
    AnimationsSet AnimationsIn;
    bool EnableAnimationsOut = false;
    AnimationsSet AnimationsOut;
    bool EnableIdleAnimation = false;
    IdleAnimationType IdleAnimation = IdleAnimationType::None;
    IdlePunchScaleInfo IdlePunchScale;
    IdlePulsingInfo IdlePulsing;
    IdleRotationInfo IdleRotation;

    [[nodiscard]] RectTransform& Rect();
    [[nodiscard]] bool isVisible() const { return ElementState == State::Idle; }
    [[nodiscard]] bool isHidden() const { return ElementState == State::Hidden; }

    // Captures the rest pose (once in the element's life) and applies HideOnStart.
    void init();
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
    void OnEnable() override { init(); }

private:
    Ref<RectTransform> _rectTransform;
    bool _initialTransformInitialized = false;
    bool _animatingIdle = false;
};

}  // namespace chiselry
