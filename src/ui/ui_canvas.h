#pragma once
// One screen or panel: a UI node whose descendants carry UIElements. Show animates the elements in together,
// Hide animates them out, and each waits until every element has reached the wanted state before firing its
// end event. Canvases never show themselves: Show() and Hide() go through the master canvas, which applies
// the show mode, (de)activates the node and runs Show / Hide nested in its own routine.
//
// Screens override Show or Hide as a coroutine that does its own work and then runs the base one:
//   Routine AuctionScreen::ShowCanvasRoutine() { prepare(); co_await UICanvas::ShowCanvasRoutine(); }

#include <optional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/event.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "ui/ui_element.h"
#include "ui/ui_master_canvas.h"

namespace chiselry {

class UICanvas : public Component {
public:
    Event onInAnimationStart;
    Event onInAnimationEnd;
    Event onOutAnimationStart;
    Event onOutAnimationEnd;
    ShowCanvasMode showMode = ShowCanvasMode::SingleSync;
    bool visible = false;  // this canvas's own notion of shown, set at the start of Show and Hide
    std::vector<Ref<UICanvas>> relatedScreens;  // shown and hidden along with this one
    bool deactivateOnStart = true;  // the node stays inactive while the canvas is hidden
    Ref<UIMasterCanvas> masterCanvas;

    [[nodiscard]] const std::string& CanvasName() const { return canvasName_; }
    void SetCanvasName(std::string name) { canvasName_ = std::move(name); }

    // Collects the elements once in the canvas's life: those on this node and its active descendants now.
    void ValidateUIElements(const Ref<UIMasterCanvas>& masterCanvas);
    // nullptr until validated.
    [[nodiscard]] const std::vector<Ref<UIElement>>* elements() const { return elements_ ? &*elements_ : nullptr; }

    // Requests through the master canvas; they return at once.
    void Show();
    void Hide();
    [[nodiscard]] Routine ScheduledHide(float time);
    [[nodiscard]] bool isVisible() const { return visible; }

    // Run by the master canvas only, nested in its routines.
    [[nodiscard]] virtual Routine ShowCanvasRoutine();
    [[nodiscard]] virtual Routine HideCanvasRoutine();

    // True when never validated or when every (living) element is in desiredState.
    [[nodiscard]] bool CheckAllElementsReachedDesiredState(UIElement::State desiredState) const;
    // True while the show routine asks for its related screens: showing this canvas then is a cycle.
    [[nodiscard]] bool isShowingRelatedScreens() const { return showingRelated_; }
    // Moves the canvas, its rest position and its related screens vertically.
    void Shift(float yval, float time, bool immediate);

protected:
    void OnEnable() override { ValidateUIElements(masterCanvas); }

private:
    std::string canvasName_ = "Blank Canvas";
    std::optional<std::vector<Ref<UIElement>>> elements_;
    bool shifting_ = false;  // catches related screens that lead back here
    bool showingRelated_ = false;
};

}  // namespace chiselry
