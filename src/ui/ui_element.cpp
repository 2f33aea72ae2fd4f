#include "ui/ui_element.h"

#include <cmath>
#include <vector>

#include "platform/assert.h"
#include "platform/rect_transform.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "ui/ui_conditional_initial_transform.h"

namespace chiselry {
namespace {

// 0..1, following a sine of game time.
float SwingFactor(float timeOffset, float speed, float now) { return (std::sin(timeOffset + now * speed) + 1) * 0.5f; }

}  // namespace

RectTransform& UIElement::Rect() {
    if (!_rectTransform) {
        _rectTransform = Get<RectTransform>();
        CHISELRY_ASSERT(_rectTransform, "a UIElement needs a RectTransform on its node");
    }
    return *_rectTransform;
}

void UIElement::init() {
    if (!_initialTransformInitialized) {
        std::vector<UIConditionalInitialTransform*> conditional;
        node().GetAll(conditional);
        for (const UIConditionalInitialTransform* c : conditional) {
            if (!c->MeetsTheRequirements()) continue;
            InitialAnchoredPosition = c->InitialAnchoredPosition;
            InitialScale = c->InitialScale;
            Rect().anchoredPosition = InitialAnchoredPosition;
            node().SetLocalScale(InitialScale);
            _initialTransformInitialized = true;
            break;
        }
        if (!_initialTransformInitialized) {
            InitialAnchoredPosition = Rect().anchoredPosition;
            InitialScale = node().localScale();
            _initialTransformInitialized = true;
        }
    }
    if (HideOnStart) {
        PlaceHidden();
        ElementState = State::Hidden;
    }
}

void UIElement::PlaceHidden() {
    Rect().anchoredPosition = InitialAnchoredPosition + AnimationsIn.BaseAnimationSlide.HiddenElementOffset;
}

// The canvas owns this routine, so the element may be destroyed during a wait.
Routine UIElement::AnimateIn() {
    const Ref<UIElement> self = this;
    if (EnableAnimationsIn) {
        ElementState = State::AnimatingIn;
        const float t = AnimationsIn.Animate(Rect(), InitialAnchoredPosition, InitialScale, true);
        co_await WaitSeconds(t);
        if (!self) co_return;
    }
    StartIdleAnimation();
    co_await NextFrame();
}

Routine UIElement::AnimateOut() {
    const Ref<UIElement> self = this;
    StopIdleAnimation();
    if (EnableAnimationsOut) {
        ElementState = State::AnimatingOut;
        const float t = AnimationsOut.Animate(Rect(), InitialAnchoredPosition, InitialScale, false);
        co_await WaitSeconds(t);
        if (!self) co_return;
    }
    ElementState = State::Hidden;
    co_await NextFrame();
}

void UIElement::StartIdleAnimation() {
    ElementState = State::Idle;
    if (!EnableIdleAnimation || _animatingIdle) return;
    _animatingIdle = true;
    switch (IdleAnimation) {
        case IdleAnimationType::None:
            break;
        case IdleAnimationType::PunchScale:
            scene().tweens().PunchScale(Rect().node(), Vec3(1) * IdlePunchScale.Power, IdlePunchScale.Duration, 10, 1).SetLoops(-1);
            break;
        case IdleAnimationType::Pulsing:
            StartRoutine(PulsingAnimationRoutine());
            break;
        case IdleAnimationType::Rotating:
            StartRoutine(RotatingAnimationRoutine());
            break;
    }
}

void UIElement::StopIdleAnimation() {
    if (EnableIdleAnimation && ElementState == State::Idle) {
        // Only this element's own routines: the in and out routines belong to the canvas and go on.
        StopAllRoutines();
        scene().tweens().KillAll(Rect().node());
        Rect().anchoredPosition = InitialAnchoredPosition;
        node().SetLocalScale(InitialScale);
    }
    _animatingIdle = false;
}

Routine UIElement::PulsingAnimationRoutine() {
    for (;;) {
        const float k = SwingFactor(IdlePulsing.TimeOffset, IdlePulsing.SpeedComponent, scene().time());
        const Vec3 from = InitialScale * IdlePulsing.MinScale;
        const Vec3 to = InitialScale * IdlePulsing.MaxScale;
        node().SetLocalScale(from + (to - from) * k);
        co_await NextFrame();
    }
}

Routine UIElement::RotatingAnimationRoutine() {
    for (;;) {
        const float k = SwingFactor(IdleRotation.TimeOffset, IdleRotation.SpeedComponent, scene().time());
        const Quat from = AngleAxis(IdleRotation.MinRot, kForward);
        const Quat to = AngleAxis(IdleRotation.MaxRot, kForward);
        node().SetRotation(glm::slerp(from, to, k));
        co_await NextFrame();
    }
}

}  // namespace chiselry
