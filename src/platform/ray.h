#pragma once
#include "platform/math.h"

namespace chiselry {

// A half-line. The direction is kept unit length, so GetPoint(t) is t world units along it.
struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction = kForward;

    Ray() = default;
    Ray(Vec3 o, Vec3 d) : origin(o), direction(glm::normalize(d)) {}

    [[nodiscard]] Vec3 GetPoint(float t) const { return origin + direction * t; }
};

}  // namespace chiselry
