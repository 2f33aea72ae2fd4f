#include "sound/sound_engine.h"

#include <string>

#include "platform/assert.h"
#include "platform/log.h"

namespace chiselry {

void SoundEngine::Awake() {
    instance = this;
    soundBanksDict.clear();
    for (const Ref<SoundBank>& bank : soundBanks) {
        CHISELRY_ASSERT(bank, "SoundEngine: a sound bank reference is empty");
        bank->init();
        if (soundBanksDict.contains(bank->type)) {
            Log::Error(std::string("Sound bank for ") + ToString(bank->type) +
                       " is set up twice; that bank and the banks after it are not registered");
            return;
        }
        soundBanksDict.emplace(bank->type, bank);
    }
}

void SoundEngine::OnDestroy() {
    if (instance == this) instance = nullptr;
}

SoundBank* SoundEngine::getBank(ClipType type) {
    const auto it = soundBanksDict.find(type);
    if (it == soundBanksDict.end() || !it->second) {
        Log::Error(std::string("No sound bank for ") + ToString(type));
        return nullptr;
    }
    return it->second.get();
}

void SoundEngine::setMusic(bool flag) {
    playingMusic = flag;
    if (!flag) {
        stopMusic();
        return;
    }
    if (SoundBank* music = getBank(ClipType::MUSIC)) music->resume();
}

void SoundEngine::stopMusic() {
    if (SoundBank* music = getBank(ClipType::MUSIC)) music->stop();
}

void SoundEngine::pauseMusic() {
    if (SoundBank* music = getBank(ClipType::MUSIC)) music->pause();
}

void SoundEngine::resumeMusic() {
    if (!playingMusic) return;
    if (SoundBank* music = getBank(ClipType::MUSIC)) music->resume();
}

bool SoundEngine::hasMusicPlaying() {
    SoundBank* music = getBank(ClipType::MUSIC);
    return music && music->isPlaying();
}

void SoundEngine::playMusic(MusicType type) {
    if (!playingMusic) return;
    SoundBank* music = getBank(ClipType::MUSIC);
    if (!music) return;
    music->setPitch(1);
    music->play(static_cast<int>(type));
}

void SoundEngine::playClip(ClipType type, int ind) {
    if (!playingSound) return;
    SoundBank* bank = getBank(type);
    if (!bank) return;
    if (ind == -1)
        bank->play();
    else
        bank->play(ind);
}

void SoundEngine::playUIClip(UIClipType clip) {
    if (playingSound) playClip(ClipType::UI_EFFECT, static_cast<int>(clip));
}

void SoundEngine::stopClip(ClipType type) {
    if (SoundBank* bank = getBank(type)) bank->stop();
}

}  // namespace chiselry
