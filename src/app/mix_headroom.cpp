#include "app/mix_headroom.h"

#include <cmath>
#include <filesystem>

#include "platform/audio.h"

namespace chiselry {
namespace {

struct Headroom {
    std::string_view folder;
    float decibels;
};

// Strikes, the applause and the pop peak at -1 dBFS in their files; the music and loops sit lower.
constexpr Headroom kHeadroom[] = {
    {"music", -6}, {"gameplay_effect", -6}, {"gameplay_looped", -6}, {"addons", -7}, {"ui", -6},
};
constexpr float kDefaultDecibels = -6;

float Gain(float decibels) { return std::pow(10.0f, decibels / 20.0f); }

}  // namespace

float CategoryGain(std::string_view categoryFolder) {
    for (const Headroom& h : kHeadroom)
        if (h.folder == categoryFolder) return Gain(h.decibels);
    return Gain(kDefaultDecibels);
}

float CategoryGain(const AudioClip& clip) {
    if (clip.path.empty()) return CategoryGain(std::string_view());
    return CategoryGain(std::filesystem::path(clip.path).parent_path().filename().string());
}

}  // namespace chiselry
