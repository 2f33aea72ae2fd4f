#include "platform/button.h"

#include "platform/rect_transform.h"
#include "platform/scene.h"

namespace chiselry {

void Button::Click() {
    // A listener may add listeners; run the ones there were.
    const size_t n = listeners_.size();
    for (size_t i = 0; i < n; ++i) listeners_[i]();
}

Button* FindButtonAt(Scene& scene, Vec2 screenPixels) {
    Button* top = nullptr;
    for (const auto& root : scene.roots()) {
        std::vector<Button*> buttons;
        root->GetAllInChildren(buttons);
        for (Button* b : buttons) {
            if (!b->isActiveAndEnabled() || !b->interactable) continue;
            const auto* rect = b->Get<RectTransform>();
            if (rect && rect->Contains(screenPixels)) top = b;
        }
    }
    return top;
}

}  // namespace chiselry
