#pragma once
// The workshop's light: one warm lamp from above the viewer's left shoulder and a soft hemisphere of
// ambient light (the room above, the wooden floor below). No shadows: the look is soft and even.

#include "platform/math.h"

namespace chiselry {

struct Lighting {
    Vec3 direction = glm::normalize(Vec3(0.45f, -0.8f, 0.55f));  // the way the light travels, world space
    Color color{1.0f, 0.95f, 0.86f, 1};                            // display-encoded, like material colours
    float intensity = 1.1f;
    Color sky{0.62f, 0.62f, 0.67f, 1};
    Color ground{0.46f, 0.40f, 0.36f, 1};
    float wrap = 0.3f;  // how far the light reaches past the terminator, 0 = plain Lambert

    friend bool operator==(const Lighting&, const Lighting&) = default;
};

}  // namespace chiselry
