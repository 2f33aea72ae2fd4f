#include "ui/ui_canvas.h"

#include "platform/assert.h"
#include "platform/log.h"
#include "platform/rect_transform.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "ui/active_subtree.h"

namespace chiselry {

void UICanvas::ValidateUIElements(const Ref<UIMasterCanvas>& masterCanvas) {
    if (_elements) return;
    Log::Info("Validating elemes");
    // Runs from the activation hook, before the descendants are marked active: walk the own flags.
    std::vector<UIElement*> found;
    GetAllInActiveSubtree(node(), found);
    _elements.emplace(found.begin(), found.end());
    if (!masterCanvas) {
        Log::Error("Master Canvas is not specified!");
        return;
    }
    for (UIElement* element : found) element->MasterCanvas = masterCanvas;
}

void UICanvas::show() {
    if (!MasterCanvas) {
        Log::Error("Master Canvas is not specified! Cannot show canvas: " + _canvasName);
        return;
    }
    MasterCanvas->Show(*this);
}

void UICanvas::hide() {
    if (!MasterCanvas) {
        Log::Error("Master Canvas is not specified! Cannot hide canvas: " + _canvasName);
        return;
    }
    MasterCanvas->Hide(*this);
}

Routine UICanvas::scheduledHide(float time) {
    const Ref<UICanvas> self = this;
    co_await WaitSeconds(time);
    if (self) hide();
}

// The master canvas owns this routine, so the canvas may be destroyed during a wait.
Routine UICanvas::Show() {
    const Ref<UICanvas> self = this;
    OnInAnimationStart.Invoke();
    visible = true;
    if (_elements)
        for (const Ref<UIElement>& element : *_elements)
            if (element && (!element->HideOnStart || element->BringInOnIn)) StartRoutine(element->AnimateIn());
    _showingRelated = true;
    // A copy: a related screen's show may change this canvas (even destroy it) before the loop ends.
    const std::vector<Ref<UICanvas>> related = relatedScreens;
    for (const Ref<UICanvas>& other : related) {
        if (!other || other->visible) continue;
        if (!other->MasterCanvas) {
            Log::Error("Master Canvas is not specified! Cannot show canvas: " + other->CanvasName());
            continue;
        }
        other->MasterCanvas->Show(other->CanvasName());
    }
    if (!self) co_return;
    _showingRelated = false;
    while (!CheckAllElementsReachedDesiredState(UIElement::State::Idle)) {
        co_await NextFrame();
        if (!self) co_return;
    }
    OnInAnimationEnd.Invoke();
}

Routine UICanvas::Hide() {
    const Ref<UICanvas> self = this;
    OnOutAnimationStart.Invoke();
    visible = false;
    if (_elements)
        for (const Ref<UIElement>& element : *_elements)
            if (element && element->ElementState != UIElement::State::Hidden) StartRoutine(element->AnimateOut());
    for (const Ref<UICanvas>& related : relatedScreens)
        if (related && related->visible) related->hide();
    while (!CheckAllElementsReachedDesiredState(UIElement::State::Hidden)) {
        co_await NextFrame();
        if (!self) co_return;
    }
    OnOutAnimationEnd.Invoke();
}

bool UICanvas::CheckAllElementsReachedDesiredState(UIElement::State desiredState) const {
    if (!_elements) return true;
    for (const Ref<UIElement>& element : *_elements)
        if (element && element->ElementState != desiredState) return false;
    return true;
}

void UICanvas::shift(float yval, float time, bool immediate) {
    if (_shifting) {
        Log::Error("Related screens lead back to canvas " + node().name() + "; not shifting it again");
        return;
    }
    Log::Info("SHIFTING " + node().name());
    auto* rect = Get<RectTransform>();
    CHISELRY_ASSERT(rect, "a UICanvas needs a RectTransform on its node to shift");
    const Vec2 p = rect->anchoredPosition;
    if (immediate)
        rect->anchoredPosition = p + Vec2(0, yval);
    else
        scene().tweens().AnchorPosY(*rect, p.y + yval, time);
    if (auto* element = Get<UIElement>()) element->InitialAnchoredPosition += Vec2(0, yval);
    _shifting = true;
    for (const Ref<UICanvas>& related : relatedScreens)
        if (related) related->shift(yval, time, immediate);
    _shifting = false;
}

}  // namespace chiselry
