/*
 * Plays a category's clips through one source and keeps the turn order. Init has to run before the
 * first sequential Play, since it fills clipsArr; Play(int) reads clips directly. Both end in
 * PlayClip, and paused_ tells resume whether to continue or start over.
 */
#include "sound/sound_bank.h"

#include <string>

#include "platform/log.h"
#include "platform/scene.h"

namespace chiselry {

void SoundBank::Init() {
    if (randomClips)
        ReinitRandom();
    else
        clipsArr = clips;
    currentClipIndex = 0;
}

void SoundBank::ReinitRandom() {
    std::vector<AudioClipRef> left = clips;
    clipsArr.clear();
    // Each clip is drawn from those still left, so none repeats within a pass: for A, B, C the
    // draws 1, 1, 0 give B, C, A.
    while (!left.empty()) {
        const int i = scene().random().Index(static_cast<int>(left.size()));
        clipsArr.push_back(left[static_cast<size_t>(i)]);
        left.erase(left.begin() + i);
    }
}

void SoundBank::Reinit() {
    if (randomClips) ReinitRandom();
    currentClipIndex = 0;
}

void SoundBank::Play() {
    const int count = static_cast<int>(clipsArr.size());
    if (currentClipIndex < 0 || currentClipIndex >= count) {
        Log::Error(std::string("Sound bank ") + ToString(type) + " has no clip at play position " + std::to_string(currentClipIndex) +
                   " (" + std::to_string(count) + " in its play order)");
        return;
    }
    PlayClip(clipsArr[static_cast<size_t>(currentClipIndex)]);
    ++currentClipIndex;
    // Wrapping right after the last clip keeps the position valid for the next call: with three
    // clips, position 2 becomes 3, then 0 in a new shuffle.
    if (currentClipIndex > count - 1) {
        if (randomClips) ReinitRandom();
        currentClipIndex = 0;
    }
}

void SoundBank::Play(int index) {
    if (index < 0 || index >= static_cast<int>(clips.size())) {
        Log::Error(std::string("Sound bank ") + ToString(type) + " has no clip " + std::to_string(index) + " (it has " +
                   std::to_string(clips.size()) + ")");
        return;
    }
    // The index is used in both lists: with clips A, B, C and play order B, C, A, Play(1) sounds B
    // and the following Play() sounds C.
    currentClipIndex = index;
    PlayClip(clips[static_cast<size_t>(index)]);
}

void SoundBank::PlayClip(const AudioClipRef& clip) {
    audSource->clip = clip;
    audSource->Play();
    paused_ = false;
}

bool SoundBank::isPlaying() const { return audSource->isPlaying(); }

void SoundBank::SetPitch(float f) { audSource->SetPitch(f); }

void SoundBank::Stop() {
    audSource->Stop();
    paused_ = false;
}

void SoundBank::Pause() {
    // A second Pause finds the source silent, so the old flag is kept. Pausing a stopped source
    // leaves it false, and resume then starts the clip from its beginning.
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
