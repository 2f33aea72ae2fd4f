#pragma once
// Interface rectangles. A UIRoot node holds the interface in reference units (1080 x 1920 by default),
// scaled to fit the screen. Each RectTransform sits at an anchor inside its parent's rectangle (the
// centre by default) plus its anchored position, with its size; node scale and rotation apply as usual.

#include "platform/component.h"
#include "platform/math.h"

namespace chiselry {

class UIRoot final : public Component {
public:
    Vec2 referenceSize{1080, 1920};
    // Screen pixels per interface unit: the whole reference area fits the screen.
    [[nodiscard]] float scaleFactor() const;
    // The root rectangle's size in interface units (the reference size stretched to the screen's shape).
    [[nodiscard]] Vec2 size() const;
    [[nodiscard]] Vec2 ScreenToUI(Vec2 screenPixels) const;  // from the screen's centre
    [[nodiscard]] Vec2 UIToScreen(Vec2 ui) const;
};

class RectTransform final : public Component {
public:
    Vec2 anchor{0.5f, 0.5f};  // in the parent's rectangle, 0..1 from its bottom-left
    Vec2 anchoredPosition{0, 0};
    Vec2 size{100, 100};

    // Centre in interface units relative to the root's centre, and scale, through the parents.
    [[nodiscard]] Vec2 centreInRoot() const;
    [[nodiscard]] Vec2 scaleInRoot() const;
    // Whether a screen point (pixels, bottom-left origin) falls inside, rotation ignored.
    [[nodiscard]] bool Contains(Vec2 screenPixels) const;
    [[nodiscard]] UIRoot* root() const;
    [[nodiscard]] Vec2 parentSize() const;
};

}  // namespace chiselry
