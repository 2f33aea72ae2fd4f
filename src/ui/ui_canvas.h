#pragma once
// One screen or panel: a UI node whose descendants carry UIElements. Show animates the elements in together,
// Hide animates them out, and each waits until every element has reached the wanted state before firing its
// end event. Canvases never show themselves: show() and hide() go through the master canvas, which applies
// the show mode, (de)activates the node and runs Show / Hide nested in its own routine.
//
// Screens override Show or Hide as a coroutine that does its own work and then runs the base one:
//   Routine AuctionScreen::Show() { prepare(); co_await UICanvas::Show(); }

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
    Event OnInAnimationStart;
    Event OnInAnimationEnd;
    Event OnOutAnimationStart;
    Event OnOutAnimationEnd;
    ShowCanvasMode ShowMode = ShowCanvasMode::SingleSync;
    bool visible = false;  // this canvas's own notion of shown, set at the start of Show and Hide
    std::vector<Ref<UICanvas>> relatedScreens;  // shown and hidden along with this one
    bool deactivateOnStart = true;  // the node stays inactive while the canvas is hidden
    Ref<UIMasterCanvas> MasterCanvas;

    [[nodiscard]] const std::string& CanvasName() const { return _canvasName; }
    void SetCanvasName(std::string name) { _canvasName = std::move(name); }

    // Collects the elements once in the canvas's life: those on this node and its active descendants now.
    void ValidateUIElements(const Ref<UIMasterCanvas>& masterCanvas);
    // nullptr until validated.
    [[nodiscard]] const std::vector<Ref<UIElement>>* elements() const { return _elements ? &*_elements : nullptr; }

    // Requests through the master canvas; they return at once.
    void show();
    void hide();
    [[nodiscard]] Routine scheduledHide(float time);
    [[nodiscard]] bool isVisible() const { return visible; }

    // Run by the master canvas only, nested in its routines.
    [[nodiscard]] virtual Routine Show();
    [[nodiscard]] virtual Routine Hide();

    // True when never validated or when every (living) element is in desiredState.
    [[nodiscard]] bool CheckAllElementsReachedDesiredState(UIElement::State desiredState) const;
    // True while Show is asking for its related screens: a show of this canvas then would be a cycle.
    [[nodiscard]] bool isShowingRelatedScreens() const { return _showingRelated; }
    // Moves the canvas, its rest position and its related screens vertically.
    void shift(float yval, float time, bool immediate);

protected:
    void OnEnable() override { ValidateUIElements(MasterCanvas); }

private:
    std::string _canvasName = "Blank Canvas";
    std::optional<std::vector<Ref<UIElement>>> _elements;
    bool _shifting = false;  // catches related screens that lead back here
    bool _showingRelated = false;
};

}  // namespace chiselry
