/*
 * Builds the node tree for the sound engine and its banks, then wakes it as a whole. Each setup is
 * copied into a bank with its own source, and the engine receives a reference to it. The root
 * stays inactive until the list is complete.
 */
#include "sound/build_sound_engine.h"

#include <string>

#include "platform/node.h"
#include "sound/sound_bank.h"
#include "sound/sound_engine.h"

namespace chiselry {

SoundEngine& BuildSoundEngine(Node& parent, std::span<const SoundBankSetup> banks) {
    Node& root = parent.AddChild("SoundEngine");
    root.SetActive(false);  // the engine's Awake has to see every bank filled in
    SoundEngine& engine = root.Add<SoundEngine>();
    for (const SoundBankSetup& setup : banks) {
        Node& node = root.AddChild(std::string("Bank ") + ToString(setup.type));
        AudioSource& source = node.Add<AudioSource>();
        source.loop = setup.loop;
        SoundBank& bank = node.Add<SoundBank>();
        bank.clips = setup.clips;
        bank.audSource = &source;
        bank.randomClips = setup.randomClips;
        bank.type = setup.type;
        // List order matters: the engine registers banks in this order and stops at the first
        // repeated type.
        engine.soundBanks.emplace_back(&bank);
    }
    root.SetActive(true);
    return engine;
}

}  // namespace chiselry
