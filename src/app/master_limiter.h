#pragma once
// The last stage of the mix: a look-ahead peak limiter on interleaved stereo 16-bit frames. Whatever the
// voices add up to, no output sample goes past the ceiling; the gain falls smoothly over the look-ahead
// before a peak arrives and recovers over the release time after it, so a loud strike dips the mix
// instead of clipping it. The output is the input delayed by the look-ahead.

#include <array>
#include <cstdint>
#include <span>

namespace chiselry {

class MasterLimiter {
public:
    static constexpr int kLookaheadFrames = 64;  // 1.5 ms at 44.1 kHz
    static constexpr float kCeiling = 0.891f;    // -1 dBFS

    explicit MasterLimiter(int sampleRate, float releaseSeconds = 0.12f);

    // Limits `samples` (interleaved left, right) in place.
    void Process(std::span<int16_t> samples);
    // The gain applied to the last frame put out (1: untouched).
    [[nodiscard]] float gain() const { return lastGain_; }

private:
    static constexpr int kWindow = kLookaheadFrames + 1;
    float recovery_;  // per frame, the fraction of the gain reduction that remains
    std::array<int16_t, 2 * kWindow> delayed_{};
    std::array<float, kWindow> needed_{};  // the gain each frame in the delay line needs to stay under the ceiling
    std::array<float, kWindow> held_{};    // the released gain of the last frames, averaged for a smooth ramp
    float heldSum_ = kWindow;
    float released_ = 1;
    float lastGain_ = 1;
    int at_ = 0;  // the oldest slot, about to be put out
};

}  // namespace chiselry
