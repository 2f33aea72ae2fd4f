#pragma once
// Named clips for sound tests: which clip a source holds is told by its name.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace chiselry::testing {

inline AudioClipRef MakeClip(std::string name, float length = 1.0f) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->length = length;
    return clip;
}

// prefix0, prefix1, ...
inline std::vector<AudioClipRef> MakeClips(const std::string& prefix, int count, float length = 1.0f) {
    std::vector<AudioClipRef> clips;
    for (int i = 0; i < count; ++i) clips.push_back(MakeClip(prefix + std::to_string(i), length));
    return clips;
}

inline std::string NameOf(const AudioClipRef& clip) { return clip ? clip->name : "(none)"; }

}  // namespace chiselry::testing
