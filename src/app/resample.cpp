/*
 * Steps through the source `pitch` frames at a time and blends the two frames around each
 * position, channel by channel.
 */
#include "app/resample.h"

#include <algorithm>
#include <cmath>

#include "platform/assert.h"

namespace chiselry {

std::vector<int16_t> ResampleForPitch(std::span<const int16_t> samples, int channels, double pitch) {
    CHISELRY_ASSERT(channels > 0 && pitch > 0, "resampling needs channels and a positive pitch");
    const size_t ch = static_cast<size_t>(channels);
    // Whole frames only; leftover samples of an incomplete last frame are dropped.
    const size_t frames = samples.size() / ch;
    if (frames == 0) return {};
    const size_t outFrames = std::max<size_t>(1, static_cast<size_t>(std::llround(static_cast<double>(frames) / pitch)));
    std::vector<int16_t> out(outFrames * ch);
    for (size_t j = 0; j < outFrames; ++j) {
        const double x = static_cast<double>(j) * pitch;
        const size_t i = std::min(static_cast<size_t>(x), frames - 1);
        // Past the last frame there is no neighbour, so it is held: 4 frames at pitch 0.5 give 8,
        // and the last, at 3.5, blends frame 3 with itself.
        const size_t next = std::min(i + 1, frames - 1);
        const double t = std::min(x - static_cast<double>(i), 1.0);
        for (size_t c = 0; c < ch; ++c) {
            const double a = samples[i * ch + c];
            const double b = samples[next * ch + c];
            out[j * ch + c] = static_cast<int16_t>(std::lround(a + (b - a) * t));
        }
    }
    return out;
}

}  // namespace chiselry
