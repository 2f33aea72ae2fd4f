#pragma once
// The uniform random source. Seedable; a test can also feed it a fixed sequence of values in [0, 1],
// which then come back in order (and repeat from the start when used up).

#include <cstdint>
#include <random>
#include <vector>

#include "platform/math.h"

namespace chiselry {

class Random {
public:
    explicit Random(uint64_t seed = 0x5eed) : engine_(seed) {}

    void Seed(uint64_t seed);
    void SetSequence(std::vector<float> values);

    // A float in [0, 1], 1 included.
    [[nodiscard]] float Value();
    // A float in [a, b].
    [[nodiscard]] float Range(float a, float b) { return a + (b - a) * Value(); }
    // An integer in [a, b); a when b <= a.
    [[nodiscard]] int Range(int a, int b);
    // trunc(r * n), limited to n - 1.
    [[nodiscard]] int Index(int n);
    [[nodiscard]] Vec3 InsideUnitSphere();
    [[nodiscard]] Vec3 OnUnitSphere();

private:
    std::mt19937_64 engine_;
    std::vector<float> sequence_;
    size_t next_ = 0;
};

}  // namespace chiselry
