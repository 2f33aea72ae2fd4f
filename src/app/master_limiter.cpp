#include "app/master_limiter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace chiselry {

MasterLimiter::MasterLimiter(int sampleRate, float releaseSeconds)
    : recovery_(std::exp(-1.0f / (releaseSeconds * static_cast<float>(sampleRate)))) {
    needed_.fill(1);
    held_.fill(1);
}

void MasterLimiter::Process(std::span<int16_t> samples) {
    constexpr float kCeilingLevel = kCeiling * 32767.0f;
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
        // The frame coming in takes the slot of the one going out.
        const int16_t outLeft = delayed_[2 * at_], outRight = delayed_[2 * at_ + 1];
        delayed_[2 * at_] = samples[i];
        delayed_[2 * at_ + 1] = samples[i + 1];
        const float peak = static_cast<float>(std::max(std::abs(int{samples[i]}), std::abs(int{samples[i + 1]})));
        const float needed = peak > kCeilingLevel ? kCeilingLevel / peak : 1.0f;

        // The least gain any frame in the delay line needs (the one going out included), released slowly
        // back towards 1. A frame's gain is the mean of a window of these, all taken while it was in the
        // line, so it is never above what the frame needs, and it moves in a ramp rather than a step.
        const float lowest = std::min(needed, *std::min_element(needed_.begin(), needed_.end()));
        needed_[at_] = needed;
        released_ = std::min(lowest, 1.0f - (1.0f - released_) * recovery_);
        heldSum_ += released_ - held_[at_];
        held_[at_] = released_;
        at_ = (at_ + 1) % kWindow;
        if (at_ == 0) heldSum_ = std::accumulate(held_.begin(), held_.end(), 0.0f);  // no drift over hours

        lastGain_ = std::min(heldSum_ / kWindow, 1.0f);
        samples[i] = static_cast<int16_t>(std::lround(static_cast<float>(outLeft) * lastGain_));
        samples[i + 1] = static_cast<int16_t>(std::lround(static_cast<float>(outRight) * lastGain_));
    }
}

}  // namespace chiselry
