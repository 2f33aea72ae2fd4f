#pragma once
// Vectors, rotations and colours. World axes: +x right, +y up, +z forward (left-handed, as the
// level data is authored); Euler angles are degrees applied z, then x, then y.

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace chiselry {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

inline Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Quat kIdentity{1, 0, 0, 0};

[[nodiscard]] Quat EulerToQuat(Vec3 degrees);
[[nodiscard]] Vec3 QuatToEuler(Quat q);  // each angle in [0, 360)
[[nodiscard]] Quat AngleAxis(float degrees, Vec3 axis);
// Smallest angle in degrees between two rotations.
[[nodiscard]] float AngleBetween(Quat a, Quat b);
[[nodiscard]] Quat LookRotation(Vec3 forward, Vec3 up = kUp);
[[nodiscard]] float Repeat(float t, float length);
// Difference of two angles in degrees, in (-180, 180].
[[nodiscard]] float DeltaAngle(float from, float to);

}  // namespace chiselry
