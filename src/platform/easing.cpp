/*
 * Computes the curves that need sines, powers of two, roots, or higher powers and branches.
 * Evaluate settles t at or beyond the ends and sends the rest here, so these formulas need not be
 * exact at 0 and 1. The InOut curves join two half-size pieces at t = 0.5, the second written in
 * the time left.
 */
#include "platform/easing.h"

#include <cmath>
#include <numbers>

namespace chiselry {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;             // overshoot of about 10%
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElastic = 2 * kPi / 3;       // period 0.3
constexpr float kElasticInOut = 2 * kPi / 4.5f;  // period 0.45

float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) return n * (t - 1.5f / d) * (t - 1.5f / d) + 0.75f;
    if (t < 2.5f / d) return n * (t - 2.25f / d) * (t - 2.25f / d) + 0.9375f;
    return n * (t - 2.625f / d) * (t - 2.625f / d) + 0.984375f;
}

}  // namespace

float EvaluateCurve(Ease ease, float t) {
    const float u = 1 - t;  // time left
    switch (ease) {
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: return 1 - u * u * u * u;
        // Both halves give 0.5 at the middle: 8 * 0.0625, and 1 - 8 * 0.0625.
        case Ease::InOutQuart: return t < 0.5f ? 8 * t * t * t * t : 1 - 8 * u * u * u * u;
        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: return 1 - u * u * u * u * u;
        case Ease::InOutQuint: return t < 0.5f ? 16 * t * t * t * t * t : 1 - 16 * u * u * u * u * u;
        // Near t = 0 this tends to 2^-10, about 0.001, not 0; Evaluate's own end checks supply the
        // exact 0.
        case Ease::InExpo: return std::exp2(10 * t - 10);
        case Ease::OutExpo: return 1 - std::exp2(-10 * t);
        case Ease::InOutExpo: return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
        case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: return std::sqrt(1 - u * u);
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - 4 * u * u) + 1) / 2;
        // Dips below 0 before rising: t = 0.5 gives about -0.088, so callers must accept results
        // outside 0..1.
        case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack: return 1 - (kBack + 1) * u * u * u + kBack * u * u;
        case Ease::InOutBack:
            return t < 0.5f ? (4 * t * t * ((kBackInOut + 1) * 2 * t - kBackInOut)) / 2
                            : (4 * u * u * ((kBackInOut + 1) * -2 * u + kBackInOut) + 2) / 2;
        case Ease::InElastic: return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * kElastic);
        // Swings around 1 while the power shrinks: t = 0.15 gives about 1.35.
        case Ease::OutElastic: return std::exp2(-10 * t) * std::sin((10 * t - 0.75f) * kElastic) + 1;
        case Ease::InOutElastic:
            return t < 0.5f ? -(std::exp2(20 * t - 10) * std::sin((20 * t - 11.125f) * kElasticInOut)) / 2
                            : std::exp2(-20 * t + 10) * std::sin((20 * t - 11.125f) * kElasticInOut) / 2 + 1;
        case Ease::InBounce: return 1 - OutBounce(u);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
        // Evaluate's default comes back here, so a new Ease needs a case in one of the two
        // functions, or they would call each other without end.
        default: return Evaluate(ease, t);  // the inline ones
    }
}

}  // namespace chiselry
