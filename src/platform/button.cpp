#include "platform/button.h"

#include "platform/rect_transform.h"
#include "platform/scene.h"

namespace chiselry {
namespace {
// Scene order is depth first, parents before children; the last hit in that order is the one on top.
// Walks the nodes in place, as this runs on every release.
void findTopButton(const Node& node, Vec2 screenPixels, Button*& top) {
    if (!node.activeInHierarchy()) return;
    for (const auto& c : node.components()) {
        auto* b = dynamic_cast<Button*>(c.get());
        if (!b || b->destroyed() || !b->enabled() || !b->interactable) continue;
        const auto* rect = b->Get<RectTransform>();
        if (rect && rect->Contains(screenPixels)) top = b;
    }
    for (const auto& child : node.children()) findTopButton(*child, screenPixels, top);
}
}  // namespace

Button* FindButtonAt(Scene& scene, Vec2 screenPixels) {
    Button* top = nullptr;
    for (const auto& root : scene.roots()) findTopButton(*root, screenPixels, top);
    return top;
}

}  // namespace chiselry
