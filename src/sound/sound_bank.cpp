#include "sound/sound_bank.h"

#include <string>

#include "platform/log.h"
#include "platform/scene.h"

namespace chiselry {

void SoundBank::init() {
    if (randomClips)
        reinitRandom();
    else
        clipsArr = clips;
    currentClipIndex = 0;
}

void SoundBank::reinitRandom() {
    std::vector<AudioClipRef> left = clips;
    clipsArr.clear();
    while (!left.empty()) {
        const int i = scene().random().Index(static_cast<int>(left.size()));
        clipsArr.push_back(left[static_cast<size_t>(i)]);
        left.erase(left.begin() + i);
    }
}

void SoundBank::reinit() {
    if (randomClips) reinitRandom();
    currentClipIndex = 0;
}

void SoundBank::play() {
    const int count = static_cast<int>(clipsArr.size());
    if (currentClipIndex < 0 || currentClipIndex >= count) {
        Log::Error(std::string("Sound bank ") + ToString(type) + " has no clip at play position " + std::to_string(currentClipIndex) +
                   " (" + std::to_string(count) + " in its play order)");
        return;
    }
    playClip(clipsArr[static_cast<size_t>(currentClipIndex)]);
    ++currentClipIndex;
    if (currentClipIndex > count - 1) {
        if (randomClips) reinitRandom();
        currentClipIndex = 0;
    }
}

void SoundBank::play(int index) {
    if (index < 0 || index >= static_cast<int>(clips.size())) {
        Log::Error(std::string("Sound bank ") + ToString(type) + " has no clip " + std::to_string(index) + " (it has " +
                   std::to_string(clips.size()) + ")");
        return;
    }
    currentClipIndex = index;
    playClip(clips[static_cast<size_t>(index)]);
}

void SoundBank::playClip(const AudioClipRef& clip) {
    audSource->clip = clip;
    audSource->Play();
    paused_ = false;
}

bool SoundBank::isPlaying() const { return audSource->isPlaying(); }

void SoundBank::setPitch(float f) { audSource->SetPitch(f); }

void SoundBank::stop() {
    audSource->Stop();
    paused_ = false;
}

void SoundBank::pause() {
    paused_ = paused_ || audSource->isPlaying();
    audSource->Pause();
}

void SoundBank::resume() {
    if (paused_) {
        paused_ = false;
        audSource->UnPause();
        // Someone may have stopped the source behind the bank's back; then it starts afresh.
        if (audSource->isPlaying()) return;
    }
    audSource->Play();
}

}  // namespace chiselry
