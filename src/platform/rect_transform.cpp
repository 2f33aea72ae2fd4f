/*
 * Maps between screen pixels and UI units, whose origin is the screen's centre, and places
 * rectangles in that space. A rectangle's centre comes from recursion through its parents and its
 * scale from multiplying theirs; Contains brings the point into the same units to compare.
 */
#include "platform/rect_transform.h"

#include <algorithm>

#include "platform/scene.h"

namespace chiselry {

float UIRoot::scaleFactor() const {
    const Screen& s = node().scene().screen();
    // The smaller ratio lets the whole reference area fit: 1920x1080 against 1000x1000 gives 1.08,
    // and size() is then about 1778x1000.
    return std::min(static_cast<float>(s.width) / referenceSize.x, static_cast<float>(s.height) / referenceSize.y);
}

Vec2 UIRoot::size() const {
    const Screen& s = node().scene().screen();
    return Vec2(static_cast<float>(s.width), static_cast<float>(s.height)) / scaleFactor();
}

Vec2 UIRoot::ScreenToUI(Vec2 p) const {
    const Screen& s = node().scene().screen();
    return (p - 0.5f * Vec2(static_cast<float>(s.width), static_cast<float>(s.height))) / scaleFactor();
}

Vec2 UIRoot::UIToScreen(Vec2 ui) const {
    const Screen& s = node().scene().screen();
    return ui * scaleFactor() + 0.5f * Vec2(static_cast<float>(s.width), static_cast<float>(s.height));
}

UIRoot* RectTransform::root() const { return node().GetInParent<UIRoot>(); }

Vec2 RectTransform::parentSize() const {
    const Node* p = node().parent();
    if (!p) return size;
    if (const auto* r = p->Get<RectTransform>()) return r->size;
    if (const auto* u = p->Get<UIRoot>()) return u->size();
    return size;
}

Vec2 RectTransform::scaleInRoot() const {
    Vec2 s(node().localScale());
    for (const Node* p = node().parent(); p && !p->Get<UIRoot>(); p = p->parent()) s *= Vec2(p->localScale());
    return s;
}

Vec2 RectTransform::centreInRoot() const {
    const Node* p = node().parent();
    Vec2 parentCentre{0, 0};
    Vec2 parentScale{1, 1};
    if (p && !p->Get<UIRoot>())
        if (const auto* pr = p->Get<RectTransform>()) {
            parentCentre = pr->centreInRoot();
            parentScale = pr->scaleInRoot();
        }
    // The offset is in the parent's units, so the parent's scale applies, not this node's: anchor
    // x 1 in a parent 200 wide, with anchoredPosition x -10, gives 90, or 180 at parent scale 2.
    const Vec2 local = (anchor - Vec2(0.5f)) * parentSize() + anchoredPosition;
    return parentCentre + local * parentScale;
}

bool RectTransform::Contains(Vec2 screenPixels) const {
    const UIRoot* r = root();
    if (!r) return false;
    const Vec2 p = r->ScreenToUI(screenPixels);
    // A mirrored node has a negative scale; without abs its half size would be negative and no
    // point could be inside.
    const Vec2 half = 0.5f * size * glm::abs(scaleInRoot());
    const Vec2 d = glm::abs(p - centreInRoot());
    return d.x <= half.x && d.y <= half.y;
}

}  // namespace chiselry
