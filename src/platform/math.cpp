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

namespace {
// Radians into degrees in [0, 360): a hair below 0 would otherwise round up to 360 itself.
float wrapDegrees(double radians) {
    const float r = Repeat(static_cast<float>(glm::degrees(radians)), 360.0f);
    return r >= 360.0f ? 0.0f : r;
}
}  // namespace

Vec3 QuatToEuler(Quat q) {
    // Inverse of y * x * z: read the rotated basis. Done in double so that close to straight up or down the
    // small cosine of x still splits the turn between y and z correctly.
    const glm::dmat3 m = glm::mat3_cast(glm::normalize(glm::dquat(q)));
    // m[col][row]; r = Ry * Rx * Rz
    const double sx = -m[2][1];
    const double cx = std::hypot(m[0][1], m[1][1]);  // |cos x|
    double x, y, z;
    if (cx > 1e-6) {
        x = std::atan2(sx, cx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {  // gimbal lock: put all of the remaining turn on y
        x = sx > 0 ? glm::half_pi<double>() : -glm::half_pi<double>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {wrapDegrees(x), wrapDegrees(y), wrapDegrees(z)};
}

float AngleBetween(Quat a, Quat b) {
    // From the difference rotation's half-angle sine and cosine: acos of a dot product near 1 loses small angles.
    const Quat d = glm::conjugate(glm::normalize(a)) * glm::normalize(b);
    return glm::degrees(2.0f * std::atan2(glm::length(Vec3(d.x, d.y, d.z)), std::fabs(d.w)));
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
