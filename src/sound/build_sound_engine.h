#pragma once
// Puts together the game's sound engine under a node: one child per bank, each with its own audio source.
// content/ uses it for the workshop scene; tests use it for small ones.

#include <span>
#include <vector>

#include "platform/audio.h"
#include "sound/clip_types.h"

namespace chiselry {

class Node;
class SoundEngine;

struct SoundBankSetup {
    ClipType type = ClipType::Music;
    std::vector<AudioClipRef> clips;
    bool loop = false;  // the source's looping; the GAMEPLAY_LOOPED bank's source loops
    bool randomClips = true;
};

// A child "SoundEngine" of `parent` with the engine, and under it "Bank <TYPE>" per setup, in order. The
// banks are registered (and their play orders built) once the whole tree is there.
SoundEngine& BuildSoundEngine(Node& parent, std::span<const SoundBankSetup> banks);

}  // namespace chiselry
