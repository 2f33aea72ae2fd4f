#include "platform/button.h"

#include "platform/rect_transform.h"
#include "platform/scene.h"

namespace chiselry {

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
