#pragma once
// The standard named easing curves. Evaluate maps progress t in [0, 1] to eased progress.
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

[[nodiscard]] float Evaluate(Ease ease, float t);

}  // namespace chiselry
