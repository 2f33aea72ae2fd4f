#pragma once
// The standard named easing curves. Evaluate maps progress t in [0, 1] to eased progress, exact at both
// ends. The cheap polynomial curves are inline here, as the tween loop runs them for every tween every
// frame; the rest are out of line in easing.cpp.
#include <cstdint>

namespace chiselry {

enum class Ease : uint8_t {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// The curves that are not inline; t strictly inside (0, 1).
[[nodiscard]] float EvaluateCurve(Ease ease, float t);

[[nodiscard]] inline float Evaluate(Ease ease, float t) {
    // Exact ends for every curve, so a finished tween sits exactly on its target.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const float u = 1 - t;  // time left
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - u * u;
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * u * u;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - u * u * u;
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - 4 * u * u * u;
        default: return EvaluateCurve(ease, t);
    }
}

}  // namespace chiselry
