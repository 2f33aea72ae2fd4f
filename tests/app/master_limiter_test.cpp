#include "app/master_limiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <span>
#include <vector>

namespace chiselry {
namespace {

constexpr int kRate = 44100;
constexpr int kDelay = MasterLimiter::kLookaheadFrames + 1;  // frames from input to output
constexpr float kCeilingLevel = MasterLimiter::kCeiling * 32767;

// Stereo frames of a 440 Hz tone whose amplitude (0..1 of full scale, may go past 1 to stand for a sum
// that clipped in the mixer) follows `amplitude(frame)`.
template <class F>
std::vector<int16_t> Tone(int frames, F amplitude) {
    std::vector<int16_t> s(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const double v = amplitude(i) * 32767.0 * std::sin(2 * std::numbers::pi * 440 * i / kRate);
        s[2 * i] = static_cast<int16_t>(std::clamp(std::lround(v), -32767L, 32767L));
        s[2 * i + 1] = static_cast<int16_t>(std::clamp(std::lround(-0.5 * v), -32767L, 32767L));
    }
    return s;
}

std::vector<int16_t> Limited(std::vector<int16_t> s, size_t chunkFrames) {
    MasterLimiter limiter(kRate);
    for (size_t at = 0; at < s.size(); at += 2 * chunkFrames)
        limiter.Process(std::span<int16_t>(s).subspan(at, std::min(2 * chunkFrames, s.size() - at)));
    return s;
}

int Peak(std::span<const int16_t> s) {
    int peak = 0;
    for (int16_t v : s) peak = std::max(peak, std::abs(int{v}));
    return peak;
}

TEST(MasterLimiterTest, AQuietMixPassesUnchangedOnlyDelayed) {
    const std::vector<int16_t> in = Tone(4000, [](int) { return 0.5; });
    const std::vector<int16_t> out = Limited(in, 1024);
    for (int i = 0; i < kDelay; ++i) ASSERT_EQ(out[2 * i], 0) << "frame " << i;
    for (size_t i = 2 * kDelay; i < out.size(); ++i) ASSERT_EQ(out[i], in[i - 2 * kDelay]) << "sample " << i;
}

TEST(MasterLimiterTest, PeaksStayUnderTheCeilingWithASmoothGainThatRecovers) {
    // Quiet, then a strike that drove the sum far past full scale in the mixer (so it reached the limiter
    // clipped), then quiet.
    constexpr int kBurstFrom = 10000, kBurstTo = 14000, kFrames = 40000;
    const auto loudness = [](int i) { return i >= kBurstFrom && i < kBurstTo ? 3.0 : 0.4; };
    const std::vector<int16_t> in = Tone(kFrames, loudness);
    ASSERT_EQ(Peak(in), 32767);

    struct Case {
        size_t chunk;
    };
    std::vector<int16_t> first;
    for (const Case c : {Case{1024}, Case{7}, Case{1}}) {
        SCOPED_TRACE(c.chunk);
        const std::vector<int16_t> out = Limited(in, c.chunk);
        EXPECT_LE(Peak(out), static_cast<int>(std::ceil(kCeilingLevel))) << "never past -1 dBFS";
        // How the mix is cut into callbacks makes no difference.
        if (first.empty())
            first = out;
        else
            EXPECT_EQ(out, first);
    }

    // The gain ramps: no frame's gain jumps from the one before by more than the look-ahead allows.
    MasterLimiter limiter(kRate);
    std::vector<int16_t> frame(2);
    float last = 1, largestStep = 0, lowest = 1;
    for (int i = 0; i < kFrames; ++i) {
        frame[0] = in[2 * i], frame[1] = in[2 * i + 1];
        limiter.Process(frame);
        largestStep = std::max(largestStep, std::abs(limiter.gain() - last));
        lowest = std::min(lowest, limiter.gain());
        last = limiter.gain();
    }
    EXPECT_NEAR(lowest, MasterLimiter::kCeiling, 0.01f) << "the clipped burst is pulled down under the ceiling";
    EXPECT_LE(largestStep, 1.0f / MasterLimiter::kLookaheadFrames);
    EXPECT_NEAR(last, 1.0f, 1e-3f) << "a second and a half after the burst the mix is untouched again";
    // Before the burst comes into the look-ahead, nothing is touched.
    for (int i = kDelay; i < kBurstFrom - kDelay; ++i) ASSERT_EQ(first[2 * i], in[2 * (i - kDelay)]) << i;
}

}  // namespace
}  // namespace chiselry
