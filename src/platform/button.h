#pragma once
// The engine's button: a release of the pointer over the topmost active, interactable button clicks it.
// The scene dispatches clicks right after it takes the pointer snapshot.

#include <functional>

#include "platform/component.h"
#include "platform/event.h"

namespace chiselry {

class Button final : public Component {
public:
    bool interactable = true;
    Event onClick;
    void AddListener(std::function<void()> listener) { onClick.AddListener(std::move(listener)); }
    // What a click does.
    void Click() { onClick.Invoke(); }
};

// The topmost active, interactable button under a screen point: the last one in scene order. nullptr if none.
[[nodiscard]] Button* FindButtonAt(Scene& scene, Vec2 screenPixels);

}  // namespace chiselry
