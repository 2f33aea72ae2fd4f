#pragma once
// The root of the interface and the one place where canvases are shown and hidden. Showing a canvas applies
// its showMode to the other canvases; the show and hide routines, and the canvases' Show / Hide nested in
// them, belong to the master canvas, so they outlive the deactivation of the canvases they act on.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/component.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace chiselry {

class UICanvas;

enum class ShowCanvasMode : uint8_t {
    Additive = 0,       // leaves the other canvases alone
    SingleSync = 1,     // hides the active single-mode canvases one after another, then shows
    SingleAsync = 2,    // starts hiding them and shows at the same moment
    AlwaysVisible = 3,  // as Additive; only HideAll takes it down
};

[[nodiscard]] inline bool IsSingleMode(ShowCanvasMode mode) {
    return mode == ShowCanvasMode::SingleSync || mode == ShowCanvasMode::SingleAsync;
}

class UIMasterCanvas : public Component {
public:
    void Show(UICanvas& canvas);
    void Show(const std::string& canvasName);  // the first registered canvas of that name
    void HideAll();
    void Hide(UICanvas& canvas);

    [[nodiscard]] Routine ShowCanvasRoutine(Ref<UICanvas> canvas);
    [[nodiscard]] Routine HideCanvasRoutine(Ref<UICanvas> canvas);
    // Registered canvases whose node is active by its own flag, in registry order; a fresh list.
    [[nodiscard]] std::vector<Ref<UICanvas>> FindVisibleCanvases() const;

    // One interface sound; cuts off whatever the source was playing.
    void PlayAudioClip(const AudioClipRef& clip);

    void SetAudioSource(AudioSource* source) { audioSource_ = source; }
    [[nodiscard]] const std::vector<Ref<UICanvas>>& canvases() const { return canvases_; }

protected:
    // Registration; it must run before the canvases beneath wake up, which parents-first activation gives.
    void OnEnable() override;

private:
    std::vector<Ref<UICanvas>> canvases_;
    Ref<AudioSource> audioSource_;
};

}  // namespace chiselry
