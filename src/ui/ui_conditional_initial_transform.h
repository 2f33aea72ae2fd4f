#pragma once
// The rest pose of a UI element on screens of one aspect ratio. A node may carry several; the element takes
// the first that matches the screen when it first captures its rest pose.

#include <cmath>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/rect_transform.h"
#include "platform/scene.h"

namespace chiselry {

class UIConditionalInitialTransform : public Component {
public:
    Vec2 Resolution{16, 9};  // width to height
    Vec2 initialAnchoredPosition{0, 0};
    Vec3 initialScale{1, 1, 1};

    // The screen's width / height lies strictly within 0.1 of Resolution's.
    [[nodiscard]] bool MeetsTheRequirements() const {
        const Screen& s = scene().screen();
        const float screenAspect = static_cast<float>(s.width) / static_cast<float>(s.height);
        return std::abs(screenAspect - Resolution.x / Resolution.y) < 0.1f;
    }

    // Authoring commands: record the pose laid out for this aspect ratio.
    void CaptureAnchoredPosition() { initialAnchoredPosition = Get<RectTransform>()->anchoredPosition; }
    void CaptureScale() { initialScale = node().localScale(); }
};

}  // namespace chiselry
