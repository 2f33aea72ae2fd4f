/*
 * Runs a screen's own part in being shown and hidden: it gathers the elements on and below the
 * node, starts their in or out routines side by side, passes the request on to related screens,
 * then polls the elements' states once a frame until the end event can fire. Show and Hide only
 * forward to the master canvas, which later runs the two routines here. Those routines hold a Ref
 * to the canvas and test it after each frame's wait, before touching members again.
 */
#include "ui/ui_canvas.h"

#include "platform/assert.h"
#include "platform/log.h"
#include "platform/rect_transform.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "ui/active_subtree.h"

namespace chiselry {

void UICanvas::ValidateUIElements(const Ref<UIMasterCanvas>& masterCanvas) {
    // An empty list counts as collected too. Later activations stop here, so elements that become
    // active afterwards are not added, and the collected ones keep the master canvas they were
    // given the first time.
    if (elements_) return;
    Log::Info("Validating elemes");
    // Runs from the activation hook, before the descendants are marked active: walk the own flags.
    std::vector<UIElement*> found;
    GetAllInActiveSubtree(node(), found);
    elements_.emplace(found.begin(), found.end());
    if (!masterCanvas) {
        Log::Error("Master Canvas is not specified!");
        return;
    }
    for (UIElement* element : found) element->masterCanvas = masterCanvas;
}

void UICanvas::Show() {
    if (!masterCanvas) {
        Log::Error("Master Canvas is not specified! Cannot show canvas: " + canvasName_);
        return;
    }
    masterCanvas->Show(*this);
}

void UICanvas::Hide() {
    if (!masterCanvas) {
        Log::Error("Master Canvas is not specified! Cannot hide canvas: " + canvasName_);
        return;
    }
    masterCanvas->Hide(*this);
}

Routine UICanvas::ScheduledHide(float time) {
    const Ref<UICanvas> self = this;
    co_await WaitSeconds(time);
    if (self) Hide();
}

// The master canvas owns this routine, so the canvas may be destroyed during a wait.
Routine UICanvas::ShowCanvasRoutine() {
    const Ref<UICanvas> self = this;
    onInAnimationStart.Invoke();
    // Set before the related screens are asked, so that one listing this canvas in turn finds it
    // visible and skips it.
    visible = true;
    if (elements_)
        for (const Ref<UIElement>& element : *elements_)
            if (element && (!element->hideOnStart || element->bringInOnIn)) StartRoutine(element->AnimateIn());
    // The visible flag alone cannot stop every cycle: a related screen in a single mode may hide
    // this canvas while the loop runs, which clears visible again. The master canvas checks this
    // second flag before it starts a show.
    showingRelated_ = true;
    // A copy: a related screen's show may change this canvas (even destroy it) before the loop ends.
    const std::vector<Ref<UICanvas>> related = relatedScreens;
    for (const Ref<UICanvas>& other : related) {
        if (!other || other->visible) continue;
        if (!other->masterCanvas) {
            Log::Error("Master Canvas is not specified! Cannot show canvas: " + other->CanvasName());
            continue;
        }
        other->masterCanvas->Show(other->CanvasName());
    }
    if (!self) co_return;
    showingRelated_ = false;
    while (!CheckAllElementsReachedDesiredState(UIElement::State::Idle)) {
        co_await NextFrame();
        if (!self) co_return;
    }
    onInAnimationEnd.Invoke();
}

Routine UICanvas::HideCanvasRoutine() {
    const Ref<UICanvas> self = this;
    onOutAnimationStart.Invoke();
    // Cleared before the related screens are hidden: if A and B list each other, A's hide reaches
    // B, and B then finds A no longer visible and stops.
    visible = false;
    if (elements_)
        for (const Ref<UIElement>& element : *elements_)
            if (element && element->elementState != UIElement::State::Hidden) StartRoutine(element->AnimateOut());
    for (const Ref<UICanvas>& related : relatedScreens)
        if (related && related->visible) related->Hide();
    while (!CheckAllElementsReachedDesiredState(UIElement::State::Hidden)) {
        co_await NextFrame();
        if (!self) co_return;
    }
    onOutAnimationEnd.Invoke();
}

// Destroyed elements are passed over, so they cannot hold up a show or hide for good. With an
// empty list the answer is true at once, and the end event fires without waiting a frame.
bool UICanvas::CheckAllElementsReachedDesiredState(UIElement::State desiredState) const {
    if (!elements_) return true;
    for (const Ref<UIElement>& element : *elements_)
        if (element && element->elementState != desiredState) return false;
    return true;
}

void UICanvas::Shift(float yval, float time, bool immediate) {
    if (shifting_) {
        Log::Error("Related screens lead back to canvas " + node().name() + "; not shifting it again");
        return;
    }
    Log::Info("SHIFTING " + node().name());
    auto* rect = Get<RectTransform>();
    CHISELRY_ASSERT(rect, "a UICanvas needs a RectTransform on its node to shift");
    // The tween's target is fixed from the position read now: at y 100, a shift of -30 moves to
    // 70.
    const Vec2 p = rect->anchoredPosition;
    if (immediate)
        rect->anchoredPosition = p + Vec2(0, yval);
    else
        scene().tweens().AnchorPosY(*rect, p.y + yval, time);
    // The rest position takes the whole shift at once, even while the tween is still moving, so
    // later in, out and idle animations work from the new place.
    if (auto* element = Get<UIElement>()) element->initialAnchoredPosition += Vec2(0, yval);
    shifting_ = true;
    for (const Ref<UICanvas>& related : relatedScreens)
        if (related) related->Shift(yval, time, immediate);
    shifting_ = false;
}

}  // namespace chiselry
