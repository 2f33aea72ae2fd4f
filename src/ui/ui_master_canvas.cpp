/*
 * Keeps the registry of canvases and carries out requests to show or hide them as routines of its
 * own. A show first deals with the other active canvases as the show mode asks, then activates the
 * node and runs the canvas's own show routine; a hide runs the canvas's routine first and
 * deactivates the node last. Activation has to fill the registry before lookups by name or the
 * single modes can find anything.
 */
#include "ui/ui_master_canvas.h"

#include "platform/log.h"
#include "ui/ui_canvas.h"

namespace chiselry {

void UIMasterCanvas::OnEnable() {
    std::vector<UICanvas*> found;
    node().GetAllInChildren(found, true);
    canvases_.assign(found.begin(), found.end());
    for (UICanvas* canvas : found) {
        // Set before the canvas wakes, because its activation hook passes this reference on to its
        // elements.
        canvas->masterCanvas = this;
        if (canvas->deactivateOnStart) canvas->node().SetActive(false);
    }
}

void UIMasterCanvas::Show(UICanvas& canvas) { StartRoutine(ShowCanvasRoutine(&canvas)); }

void UIMasterCanvas::Show(const std::string& canvasName) {
    for (const Ref<UICanvas>& canvas : canvases_)
        if (canvas && canvas->CanvasName() == canvasName) {
            StartRoutine(ShowCanvasRoutine(canvas));
            return;
        }
    Log::Error("Couldn't find canvas by name: " + canvasName);
}

// Ignores the show mode, so AlwaysVisible canvases go too. The hides are started without waiting
// for one another.
void UIMasterCanvas::HideAll() {
    for (const Ref<UICanvas>& canvas : FindVisibleCanvases()) StartRoutine(HideCanvasRoutine(canvas));
}

void UIMasterCanvas::Hide(UICanvas& canvas) { StartRoutine(HideCanvasRoutine(&canvas)); }

Routine UIMasterCanvas::ShowCanvasRoutine(Ref<UICanvas> canvas) {
    if (!canvas) co_return;
    // Related screens that lead back here, by name or through one another: showing it again would
    // start the same show once more, without end.
    if (canvas->isShowingRelatedScreens()) {
        Log::Error("Related screens lead back to canvas " + canvas->CanvasName() + "; not showing it again");
        co_return;
    }
    switch (canvas->showMode) {
        case ShowCanvasMode::Additive:
        case ShowCanvasMode::AlwaysVisible:
            break;
        case ShowCanvasMode::SingleSync: {
            // Taken once: the canvas being shown is in it when it is already active, so it hides first.
            const std::vector<Ref<UICanvas>> active = FindVisibleCanvases();
            // Each hide is awaited in full: if two canvases take 0.5 and 0.3 seconds to leave, the
            // new one appears after about 0.8.
            for (const Ref<UICanvas>& other : active)
                if (other && IsSingleMode(other->showMode)) co_await HideCanvasRoutine(other);
            break;
        }
        case ShowCanvasMode::SingleAsync: {
            const std::vector<Ref<UICanvas>> active = FindVisibleCanvases();
            for (const Ref<UICanvas>& other : active)
                if (other && IsSingleMode(other->showMode)) StartRoutine(HideCanvasRoutine(other));
            break;
        }
        default:
            co_return;
    }
    if (!canvas) co_return;  // destroyed while the others were hiding
    // Comes before the canvas's show routine because the first activation collects the elements
    // and captures their rest poses, which that routine relies on.
    canvas->node().SetActive(true);
    co_await canvas->ShowCanvasRoutine();
}

Routine UIMasterCanvas::HideCanvasRoutine(Ref<UICanvas> canvas) {
    if (!canvas) co_return;
    co_await canvas->HideCanvasRoutine();
    // The node goes inactive only after the out animations have finished. The canvas is tested
    // again because it may have been destroyed meanwhile.
    if (canvas && canvas->deactivateOnStart) canvas->node().SetActive(false);
}

// Goes by the node's flag, not the canvas's visible: a canvas with deactivateOnStart off keeps its
// node active after hiding and is still listed.
std::vector<Ref<UICanvas>> UIMasterCanvas::FindVisibleCanvases() const {
    std::vector<Ref<UICanvas>> visible;
    for (const Ref<UICanvas>& canvas : canvases_)
        if (canvas && canvas->node().activeSelf()) visible.push_back(canvas);
    return visible;
}

void UIMasterCanvas::PlayAudioClip(const AudioClipRef& clip) {
    if (!audioSource_) {
        Log::Error("Audio Source component is not specified! Cannot play audio clip.");
        return;
    }
    // The source is shared between sounds, so a loop setting left on it would make a click repeat.
    audioSource_->loop = false;
    audioSource_->clip = clip;
    audioSource_->Play();
}

}  // namespace chiselry
