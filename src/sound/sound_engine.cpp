/*
 * Routes sound requests to the bank of their category. Awake fills soundBanksDict from soundBanks,
 * and each later call looks its bank up through GetBank, which logs a missing one and returns null
 * so the caller can skip it. playingMusic gates starting music and playingSound gates PlayClip;
 * stopping and pausing ignore both.
 */
#include "sound/sound_engine.h"

#include <string>

#include "platform/assert.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace chiselry {

void SoundEngine::Awake() {
    scene().services().Provide<SoundEngine>(*this);
    soundBanksDict.clear();
    for (const Ref<SoundBank>& bank : soundBanks) {
        CHISELRY_ASSERT(bank, "SoundEngine: a sound bank reference is empty");
        // The play order is built before the bank can be looked up, so a registered bank is ready
        // for Play().
        bank->Init();
        if (soundBanksDict.contains(bank->type)) {
            Log::Error(std::string("Sound bank for ") + ToString(bank->type) +
                       " is set up twice; that bank and the banks after it are not registered");
            return;
        }
        soundBanksDict.emplace(bank->type, bank);
    }
}

SoundBank* SoundEngine::GetBank(ClipType type) {
    const auto it = soundBanksDict.find(type);
    if (it == soundBanksDict.end() || !it->second) {
        Log::Error(std::string("No sound bank for ") + ToString(type));
        return nullptr;
    }
    return it->second.get();
}

void SoundEngine::SetMusic(bool flag) {
    // Stopping also clears the bank's paused state, so switching music off and on restarts the
    // clip instead of continuing it.
    playingMusic = flag;
    if (!flag) {
        StopMusic();
        return;
    }
    if (SoundBank* music = GetBank(ClipType::Music)) music->resume();
}

void SoundEngine::StopMusic() {
    if (SoundBank* music = GetBank(ClipType::Music)) music->Stop();
}

void SoundEngine::PauseMusic() {
    if (SoundBank* music = GetBank(ClipType::Music)) music->Pause();
}

void SoundEngine::ResumeMusic() {
    // The bank's resume starts its source even when nothing was paused, so without this check it
    // would sound with music switched off.
    if (!playingMusic) return;
    if (SoundBank* music = GetBank(ClipType::Music)) music->resume();
}

bool SoundEngine::HasMusicPlaying() {
    SoundBank* music = GetBank(ClipType::Music);
    return music && music->isPlaying();
}

void SoundEngine::PlayMusic(MusicType type) {
    // A request made while music is off is dropped, not remembered.
    if (!playingMusic) return;
    SoundBank* music = GetBank(ClipType::Music);
    if (!music) return;
    // Pitch stays on the source between clips, so an earlier change would otherwise carry over.
    music->SetPitch(1);
    music->Play(static_cast<int>(type));
}

void SoundEngine::PlayClip(ClipType type, int ind) {
    if (!playingSound) return;
    SoundBank* bank = GetBank(type);
    if (!bank) return;
    // Only -1 means the next in turn; another negative such as -2 reaches the bank, which logs it
    // and plays nothing.
    if (ind == -1)
        bank->Play();
    else
        bank->Play(ind);
}

void SoundEngine::PlayUIClip(UIClipType clip) {
    if (playingSound) PlayClip(ClipType::UiEffect, static_cast<int>(clip));
}

void SoundEngine::StopClip(ClipType type) {
    if (SoundBank* bank = GetBank(type)) bank->Stop();
}

}  // namespace chiselry
