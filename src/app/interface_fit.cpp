/*
 * Remembers the interface's size and, when the UIRoot reports another, hands the new size to each
 * rectangle found under the root that still had the old one.
 */
#include "app/interface_fit.h"

#include <vector>

#include "platform/node.h"
#include "platform/rect_transform.h"

namespace chiselry {
namespace {

Vec2 InterfaceSize(const Node& root) {
    const UIRoot* ui = root.Get<UIRoot>();
    return ui ? ui->size() : Vec2(0);
}

}  // namespace

InterfaceFit::InterfaceFit(Node& root) : root_(&root), size_(InterfaceSize(root)) {}

void InterfaceFit::Update() {
    if (!root_) return;
    const Vec2 size = InterfaceSize(*root_);
    if (size == size_ || size.x <= 0 || size.y <= 0) return;
    std::vector<RectTransform*> rects;  // only when the window changed shape
    root_->GetAllInChildren(rects, true);
    constexpr float kSame = 0.5f;  // of an interface unit
    // Both axes must match: after 1920x1080, a rectangle of 1919.7x1080 follows and one of
    // 1919x1080 stays.
    for (RectTransform* rect : rects)
        if (glm::all(glm::lessThan(glm::abs(rect->size - size_), Vec2(kSame)))) rect->size = size;
    size_ = size;
}

}  // namespace chiselry
