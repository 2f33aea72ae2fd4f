/*
 * Draws floats, integers and points, all through Value(), which reads the fixed sequence while
 * there is one and the engine otherwise.
 */
#include "platform/random.h"

#include <algorithm>
#include <cmath>

namespace chiselry {

void Random::Seed(uint64_t seed) {
    engine_.seed(seed);
    sequence_.clear();
    next_ = 0;
}

void Random::SetSequence(std::vector<float> values) {
    sequence_ = std::move(values);
    next_ = 0;
}

float Random::Value() {
    if (!sequence_.empty()) {
        const float v = sequence_[next_];
        next_ = (next_ + 1) % sequence_.size();
        return v;
    }
    // 2^24 + 1 equally likely steps from 0 to 1, both ends included.
    constexpr uint64_t kSteps = (1u << 24) + 1;
    const uint64_t k = engine_() % kSteps;
    return static_cast<float>(static_cast<double>(k) / static_cast<double>(kSteps - 1));
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    const int n = b - a;
    return a + Index(n);
}

int Random::Index(int n) {
    if (n <= 0) return 0;
    // For n = 6, a value of 1 gives 6, which the limit brings back to 5.
    const int i = static_cast<int>(Value() * static_cast<float>(n));
    return std::min(i, n - 1);
}

Vec3 Random::InsideUnitSphere() {
    const Vec3 dir = OnUnitSphere();
    // Volume grows as the radius cubed, so the cube root keeps points from crowding the centre:
    // 0.125 gives radius 0.5.
    const float r = std::cbrt(Value());
    return dir * r;
}

Vec3 Random::OnUnitSphere() {
    // Equal bands of z have equal area on the sphere, so a uniform z spreads the points evenly.
    const float z = Range(-1.0f, 1.0f);
    const float phi = Range(0.0f, glm::two_pi<float>());
    const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {s * std::cos(phi), s * std::sin(phi), z};
}

}  // namespace chiselry
