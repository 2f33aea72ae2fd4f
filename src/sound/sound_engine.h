#pragma once
// Every game sound goes through the one SoundEngine: callers name a category and a clip (or "the next in
// turn"), and the music and sound switches decide whether it plays. Each category is served by exactly one
// SoundBank; a category without a bank, or a clip index a bank doesn't have, is a scene set-up error that
// is logged and otherwise ignored.

#include <map>
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"
#include "sound/clip_types.h"
#include "sound/sound_bank.h"

namespace chiselry {

class SoundEngine final : public Component {
public:
    std::vector<Ref<SoundBank>> soundBanks;  // one per ClipType, set up in the scene
    bool playingSound = true;                // effects and interface sounds may play
    bool playingMusic = true;
    std::map<ClipType, Ref<SoundBank>> soundBanksDict;  // built when the engine is created

    [[nodiscard]] bool IsPlayingMusic() const { return playingMusic; }
    [[nodiscard]] bool GetMusic() const { return playingMusic; }
    [[nodiscard]] bool IsPlayingSound() const { return playingSound; }
    [[nodiscard]] bool GetSound() const { return playingSound; }
    [[nodiscard]] bool ShouldPlaySound() const { return playingSound; }

    // On: the music source starts again with the clip it already has. Off: the music stops.
    void SetMusic(bool flag);
    // Sounds already playing carry on either way.
    void SetSound(bool flag) { playingSound = flag; }

    void StopMusic();
    void PauseMusic();
    void ResumeMusic();
    [[nodiscard]] bool HasMusicPlaying();
    [[nodiscard]] bool IsMusicStopped() { return !HasMusicPlaying(); }
    void PlayMusic(MusicType type);

    // ind -1: the bank's next clip in turn; otherwise that clip.
    void PlayClip(ClipType type, int ind);
    void PlayUIClip(UIClipType clip);
    void PlayEffectLooped(GameplayLooped ef) { PlayClip(ClipType::GameplayLooped, static_cast<int>(ef)); }
    void PlayEffectClip() { PlayClip(ClipType::GameplayEffect, -1); }
    void PlayAddons(AddonsEffect ad) { PlayClip(ClipType::Addons, static_cast<int>(ad)); }
    // Stops that category's source whatever the switches say.
    void StopClip(ClipType type);

    // The bank registered for the category; nullptr (and an error in the log) when there is none.
    [[nodiscard]] SoundBank* GetBank(ClipType type);

protected:
    void Awake() override;
};

}  // namespace chiselry
