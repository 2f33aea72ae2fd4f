#pragma once
// Pitch for a mixer that has none: a clip played at pitch p is the clip resampled to 1/p of its frames.

#include <cstdint>
#include <span>
#include <vector>

namespace chiselry {

// `samples` are interleaved frames of `channels` samples. The result holds round(frames / pitch) frames
// (at least one), each read from the source by linear interpolation; pitch 1 gives the samples unchanged.
[[nodiscard]] std::vector<int16_t> ResampleForPitch(std::span<const int16_t> samples, int channels, double pitch);

}  // namespace chiselry
