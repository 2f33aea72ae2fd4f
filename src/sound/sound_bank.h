#pragma once
// One sound category: an ordered set of clips played through one audio source, either by index or "the
// next one in turn". The turn order is the clips shuffled (a fresh shuffle after every full pass) or, with
// randomClips off, the clips in their own order.

#include <cstdint>
#include <vector>

#include "platform/audio.h"
#include "platform/component.h"
#include "platform/ref.h"
#include "sound/clip_types.h"

namespace chiselry {

class SoundBank final : public Component {
public:
    std::vector<AudioClipRef> clips;  // clip i is the sound that value i of the category's enumeration names
    Ref<AudioSource> audSource;       // loops or not as the scene sets it up
    std::vector<AudioClipRef> clipsArr;  // play order of sequential playback: every clip of `clips` once
    int32_t currentClipIndex = 0;        // position in clipsArr of the next sequential clip
    bool randomClips = true;
    ClipType type = ClipType::Music;

    // Builds the play order and starts at its first position. The engine calls it when it registers the bank.
    void Init();
    // A fresh shuffle of `clips` as the play order.
    void ReinitRandom();
    void Reinit();

    // The next clip in turn.
    void Play();
    // Clip `index` of `clips`; sequential playback goes on from play-order position `index`.
    void Play(int index);

    [[nodiscard]] bool isPlaying() const;
    void SetPitch(float f);
    void Stop();
    void Pause();
    // Starts the source again; a paused source continues where it was.
    void resume();

private:
    void PlayClip(const AudioClipRef& clip);
    bool paused_ = false;  // paused through this bank and not started or stopped since
};

}  // namespace chiselry
