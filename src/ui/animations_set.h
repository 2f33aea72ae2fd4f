#pragma once
// How a UI element travels between its rest pose and its hidden pose: a slide of the anchored position, a
// change of scale and a fade of its images and texts. enabled parts start together, each with its own
// duration, delay and easing.

#include "platform/easing.h"
#include "platform/math.h"

namespace chiselry {

class RectTransform;

struct BaseAnimationInOut {
    bool enabled = false;
    float duration = 0.5f;
    float delay = 0;
    Ease easing = Ease::InOutQuad;
};

struct AnimationInOutSlide : BaseAnimationInOut {
    Vec2 hiddenElementOffset{0, 0};  // hidden anchored position minus rest anchored position
};

struct AnimationInOutScale : BaseAnimationInOut {
    Vec3 hiddenScale{0, 0, 0};
};

struct AnimationInOutFade : BaseAnimationInOut {
    float destAlpha = 1;  // alpha reached when fading in
};

struct AnimationsSet {
    AnimationInOutSlide slide;
    AnimationInOutScale scale;
    AnimationInOutFade fade;

    // Starts the tweens of the enabled parts and returns how long the caller should wait: the sum of
    // duration + delay of the enabled parts (not the longest), so several parts wait longer than they move.
    // The rest pose comes from the caller; the set keeps nothing between calls.
    [[nodiscard]] float Animate(RectTransform& rect, Vec2 initialAnchoredPosition, Vec3 initialScale, bool animateIn) const;
};

}  // namespace chiselry
