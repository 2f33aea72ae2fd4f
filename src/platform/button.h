#pragma once
// The engine's button: a release of the pointer over the topmost active, interactable button clicks it.
// The scene dispatches clicks right after it takes the pointer snapshot.

#include <functional>
#include <vector>

#include "platform/component.h"

namespace chiselry {

class Button final : public Component {
public:
    bool interactable = true;
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    // Runs the listeners in order (what a click does).
    void Click();

private:
    std::vector<std::function<void()>> listeners_;
};

// The topmost active, interactable button under a screen point: the last one in scene order. nullptr if none.
[[nodiscard]] Button* FindButtonAt(Scene& scene, Vec2 screenPixels);

}  // namespace chiselry
