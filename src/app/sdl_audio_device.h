#pragma once
// The audio device that makes sound, on SDL2_mixer. Every voice (one per audio source) has a mixer
// channel of its own. Clips are loaded once per file and kept until the device goes.
//
// SDL_mixer has no pitch, so a clip played at a pitch other than 1 is resampled when it is first played
// at that pitch (to the nearest thousandth, within 0.25 to 4) and the result is kept; pitch 1 plays the
// loaded clip as it is. A pitch set while a clip sounds takes effect from its next Play.
//
// "Playing" is what the mixer says: a looping clip plays until stopped, any other until its end, and a
// paused one is not playing until resumed, the same answers the timing device gives.
//
// Each voice plays at its category's headroom (mix_headroom.h) and the mix goes through a limiter, so the
// output never clips.

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/master_limiter.h"
#include "platform/audio.h"

struct Mix_Chunk;

namespace chiselry {

class SdlMixerAudioDevice final : public AudioDevice {
public:
    // Opens SDL's audio and the mixer; nullptr, with the reason in `error`, when there is no device. One
    // device at a time, and it has to outlive every scene that plays through it.
    [[nodiscard]] static std::unique_ptr<SdlMixerAudioDevice> Open(std::string& error);
    ~SdlMixerAudioDevice() override;
    SdlMixerAudioDevice(const SdlMixerAudioDevice&) = delete;
    SdlMixerAudioDevice& operator=(const SdlMixerAudioDevice&) = delete;

    AudioVoice CreateVoice() override;
    void ReleaseVoice(AudioVoice voice) override;
    void Play(AudioVoice voice, const AudioClipRef& clip, bool loop, float pitch, float volume) override;
    void Stop(AudioVoice voice) override;
    void Pause(AudioVoice voice) override;
    void Resume(AudioVoice voice) override;
    void SetPitch(AudioVoice voice, float pitch) override;
    void SetVolume(AudioVoice voice, float volume) override;
    bool IsPlaying(AudioVoice voice) const override;

    // Holds every sounding voice while the game is away (the window hidden or unfocused) and lets exactly
    // those go on from where they were. The voices keep answering as before: a held voice still plays.
    void Hold();
    void Release();

private:
    SdlMixerAudioDevice(int channels, int sampleRate) : outputChannels_(channels), limiter_(sampleRate) {}
    static void LimitMix(void* limiter, uint8_t* stream, int bytes);
    struct Voice {
        bool inUse = false;
        bool paused = false;  // paused through this device and not started or stopped since
        bool held = false;    // paused by Hold
        float gain = 1;       // the headroom of the category of the clip it plays
    };
    struct Pitched {
        std::vector<int16_t> samples;
        Mix_Chunk* chunk = nullptr;  // plays `samples` in place
    };
    [[nodiscard]] bool valid(AudioVoice voice) const;
    void Hold(AudioVoice voice);
    [[nodiscard]] Mix_Chunk* chunkFor(const AudioClipRef& clip, float pitch);
    [[nodiscard]] Mix_Chunk* loaded(const AudioClipRef& clip, std::string& key);

    int outputChannels_;
    MasterLimiter limiter_;  // runs on the audio thread only
    bool holding_ = false;
    std::vector<Voice> voices_;  // voice v plays on mixer channel v - 1
    std::unordered_map<std::string, Mix_Chunk*> loaded_;  // by file; nullptr: refused (and logged) once
    std::vector<AudioClipRef> memoryClips_;               // clips of samples in memory, kept for their key
    std::map<std::pair<std::string, int>, Pitched> pitched_;  // by (clip, thousandths of pitch)
};

// The device the game plays through: SDL_mixer when a device opens; otherwise it logs "No audio device:
// playing silently" and returns a timing device on `gameTime`, so the game keeps the same time.
[[nodiscard]] std::unique_ptr<AudioDevice> OpenAudioDevice(const double* gameTime);

}  // namespace chiselry
