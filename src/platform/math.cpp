#include "platform/math.h"

#include <cmath>

namespace chiselry {

Quat AngleAxis(float degrees, Vec3 axis) { return glm::angleAxis(glm::radians(degrees), glm::normalize(axis)); }

Quat EulerToQuat(Vec3 d) { return AngleAxis(d.y, kUp) * AngleAxis(d.x, kRight) * AngleAxis(d.z, kForward); }

float Repeat(float t, float length) { return t - std::floor(t / length) * length; }

float DeltaAngle(float from, float to) {
    float d = Repeat(to - from, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}

Vec3 QuatToEuler(Quat q) {
    // Inverse of y * x * z: read the rotated basis.
    q = glm::normalize(q);
    const Mat4 m = glm::mat4_cast(q);
    // m[col][row]; r = Ry * Rx * Rz
    const float sx = -m[2][1];
    float x, y, z;
    if (std::fabs(sx) < 0.9999f) {
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {  // gimbal lock: put all of the remaining turn on y
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Repeat(glm::degrees(x), 360.0f), Repeat(glm::degrees(y), 360.0f), Repeat(glm::degrees(z), 360.0f)};
}

float AngleBetween(Quat a, Quat b) {
    const float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    return glm::degrees(2.0f * std::acos(std::fmin(d, 1.0f)));
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    const Vec3 f = glm::normalize(forward);
    Vec3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-12f) r = glm::cross(Vec3(0, 0, -1) * (f.y > 0 ? 1.0f : -1.0f), f);  // looking straight up/down
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

}  // namespace chiselry
