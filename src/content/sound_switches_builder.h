#pragma once
// The player's music and sound switches: two small buttons that turn the sound engine's music and its
// effects off and on for the run, each showing what it is set to.

#include "platform/ref.h"

namespace chiselry {

class Button;
class Node;
class SoundEngine;
class Text;

struct SoundSwitches {
    Ref<Button> music, sound;
    Ref<Text> musicLabel, soundLabel;
};

// Adds the two buttons under `parent` (a full-screen rectangle of the interface), in its top corners under
// the counters: MUSIC on the left, SOUND on the right. A tap turns its switch of `engine` over; each shows
// its switch as it stands, however it was set.
SoundSwitches BuildSoundSwitches(Node& parent, SoundEngine& engine);

// What a switch reads: "MUSIC" or "MUSIC OFF".
[[nodiscard]] const char* SwitchLabel(bool music, bool on);

}  // namespace chiselry
