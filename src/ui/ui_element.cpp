/*
 * Keeps an element's rest pose and moves the element through its states: hidden, animating in,
 * idle, animating out. Init captures the rest pose that the later steps return to or measure from,
 * so it has to run before them. AnimateIn and AnimateOut start the tweens of their animation set,
 * wait for the time it returns, and then set the state that the canvas polls for. The idle
 * animation starts when the element becomes idle and is stopped before it animates out.
 */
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
    if (!rectTransform_) {
        rectTransform_ = Get<RectTransform>();
        CHISELRY_ASSERT(rectTransform_, "a UIElement needs a RectTransform on its node");
    }
    return *rectTransform_;
}

// Runs on every activation, but captures the rest pose only once; otherwise a pose left behind by
// an animation could be taken for the rest pose. A matching conditional pose is also applied to
// the node, while without a match the node's current pose becomes the rest pose.
void UIElement::Init() {
    if (!initialTransformInitialized_) {
        std::vector<UIConditionalInitialTransform*> conditional;
        node().GetAll(conditional);
        for (const UIConditionalInitialTransform* c : conditional) {
            if (!c->MeetsTheRequirements()) continue;
            initialAnchoredPosition = c->initialAnchoredPosition;
            initialScale = c->initialScale;
            Rect().anchoredPosition = initialAnchoredPosition;
            node().SetLocalScale(initialScale);
            initialTransformInitialized_ = true;
            break;
        }
        if (!initialTransformInitialized_) {
            initialAnchoredPosition = Rect().anchoredPosition;
            initialScale = node().localScale();
            initialTransformInitialized_ = true;
        }
    }
    if (hideOnStart) {
        PlaceHidden();
        elementState = State::Hidden;
    }
}

// Moves the position only and leaves scale and alpha as they are. A rest position of (0, 50) with
// an offset of (0, -300) gives (0, -250).
void UIElement::PlaceHidden() {
    Rect().anchoredPosition = initialAnchoredPosition + animationsIn.slide.hiddenElementOffset;
}

// The canvas owns this routine, so the element may be destroyed during a wait.
Routine UIElement::AnimateIn() {
    const Ref<UIElement> self = this;
    if (enableAnimationsIn) {
        elementState = State::AnimatingIn;
        const float t = animationsIn.Animate(Rect(), initialAnchoredPosition, initialScale, true);
        co_await WaitSeconds(t);
        if (!self) co_return;
    }
    StartIdleAnimation();
    co_await NextFrame();
}

Routine UIElement::AnimateOut() {
    const Ref<UIElement> self = this;
    // Must come before the state changes: StopIdleAnimation cleans up only while the state is
    // Idle, and an idle animation left running would work against the out tweens.
    StopIdleAnimation();
    if (enableAnimationsOut) {
        elementState = State::AnimatingOut;
        const float t = animationsOut.Animate(Rect(), initialAnchoredPosition, initialScale, false);
        co_await WaitSeconds(t);
        if (!self) co_return;
    }
    elementState = State::Hidden;
    co_await NextFrame();
}

void UIElement::StartIdleAnimation() {
    // Set even when there is no idle animation to run, since the canvas's show waits for this
    // state. The animatingIdle_ check below keeps a repeated call from starting a second loop on
    // the same node.
    elementState = State::Idle;
    if (!enableIdleAnimation || animatingIdle_) return;
    animatingIdle_ = true;
    switch (idleAnimation) {
        case IdleAnimationType::None:
            break;
        case IdleAnimationType::PunchScale:
            scene().tweens().PunchScale(Rect().node(), Vec3(1) * idlePunchScale.power, idlePunchScale.duration, 10, 1).SetLoops(-1);
            break;
        case IdleAnimationType::Pulsing:
            StartRoutine(PulsingAnimationRoutine());
            break;
        case IdleAnimationType::Rotating:
            StartRoutine(RotatingAnimationRoutine());
            break;
    }
}

// Needs both kinds of stop, because pulsing and rotating are routines while the punch is a tween.
// Position and scale then go back to rest, so whatever follows does not start from the middle of a
// swing.
void UIElement::StopIdleAnimation() {
    if (enableIdleAnimation && elementState == State::Idle) {
        // Only this element's own routines: the in and out routines belong to the canvas and go on.
        StopAllRoutines();
        scene().tweens().KillAll(Rect().node());
        Rect().anchoredPosition = initialAnchoredPosition;
        node().SetLocalScale(initialScale);
    }
    animatingIdle_ = false;
}

// Loops until StopAllRoutines ends it. With the default limits and a rest scale of 2, the scale
// swings between 1.8 and 2.2 and passes 2 when the sine is 0. The phase comes from scene time, so
// elements with equal offset and speed pulse in step whenever they started.
Routine UIElement::PulsingAnimationRoutine() {
    for (;;) {
        const float k = SwingFactor(idlePulsing.timeOffset, idlePulsing.speedComponent, scene().time());
        const Vec3 from = initialScale * idlePulsing.minScale;
        const Vec3 to = initialScale * idlePulsing.maxScale;
        node().SetLocalScale(from + (to - from) * k);
        co_await NextFrame();
    }
}

Routine UIElement::RotatingAnimationRoutine() {
    for (;;) {
        const float k = SwingFactor(idleRotation.timeOffset, idleRotation.speedComponent, scene().time());
        const Quat from = AngleAxis(idleRotation.minRotation, kForward);
        const Quat to = AngleAxis(idleRotation.maxRotation, kForward);
        // Sets the rotation outright instead of adding to the previous one, so no error builds up.
        // With limits of -10 and 10 degrees, a factor of 0.75 gives 5.
        node().SetRotation(glm::slerp(from, to, k));
        co_await NextFrame();
    }
}

}  // namespace chiselry
