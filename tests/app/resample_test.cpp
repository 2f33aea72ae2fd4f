#include "app/resample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace chiselry {
namespace {

// A stereo sine of `cycles` whole cycles in `frames` frames, the right channel at half the amplitude.
std::vector<int16_t> StereoSine(size_t frames, double cycles) {
    std::vector<int16_t> s(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        const double v = std::sin(2.0 * std::numbers::pi * cycles * static_cast<double>(i) / static_cast<double>(frames));
        s[2 * i] = static_cast<int16_t>(std::lround(20000.0 * v));
        s[2 * i + 1] = static_cast<int16_t>(std::lround(10000.0 * v));
    }
    return s;
}

int UpwardCrossings(const std::vector<int16_t>& s, size_t channel) {
    int n = 0;
    for (size_t i = 2 + channel; i < s.size(); i += 2) n += s[i - 2] < 0 && s[i] >= 0;
    return n;
}

TEST(ResampleForPitch, PitchOneIsTheClipItself) {
    const std::vector<int16_t> clip = StereoSine(1000, 7);
    EXPECT_EQ(ResampleForPitch(clip, 2, 1.0), clip);
}

TEST(ResampleForPitch, PitchScalesLengthAndFrequencyAndKeepsChannelsApart) {
    const std::vector<int16_t> clip = StereoSine(44100, 100);  // 100 cycles
    struct Case {
        double pitch;
        size_t frames;
    };
    for (const Case c : {Case{2.0, 22050}, Case{0.5, 88200}, Case{1.5, 29400}, Case{0.25, 176400}}) {
        SCOPED_TRACE(c.pitch);
        const std::vector<int16_t> out = ResampleForPitch(clip, 2, c.pitch);
        ASSERT_EQ(out.size(), c.frames * 2);
        // Same cycles in fewer (or more) frames: the pitch went up (or down) by the factor.
        EXPECT_NEAR(UpwardCrossings(out, 0), 100, 1);
        for (size_t i = 0; i < out.size(); i += 2) ASSERT_NEAR(out[i + 1] * 2, out[i], 3) << "frame " << i / 2;
    }
}

TEST(ResampleForPitch, ShortAndEmptyClipsStaySafe) {
    EXPECT_TRUE(ResampleForPitch({}, 2, 2.0).empty());
    const std::vector<int16_t> one = {5, -5};
    EXPECT_EQ(ResampleForPitch(one, 2, 4.0), one);
    EXPECT_EQ(ResampleForPitch(one, 2, 0.5), (std::vector<int16_t>{5, -5, 5, -5}));
}

}  // namespace
}  // namespace chiselry
