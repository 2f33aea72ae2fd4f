#pragma once
// Audio clips and sources. A source is a component that speaks to the scene's AudioDevice; app/ provides
// the real device, and every scene has a timing device that plays nothing but keeps time, so "is it
// playing" answers the same headless as with sound.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"

namespace chiselry {

struct AudioClip {
    std::string name;
    float length = 0;            // seconds at pitch 1
    std::string path;            // a WAV file, for devices that play sound
    std::vector<int16_t> pcm;    // or samples in memory (mono, `sampleRate` Hz)
    int sampleRate = 44100;
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

using AudioVoice = uint32_t;  // one per audio source

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    [[nodiscard]] virtual AudioVoice CreateVoice() = 0;
    virtual void ReleaseVoice(AudioVoice voice) = 0;
    virtual void Play(AudioVoice voice, const AudioClipRef& clip, bool loop, float pitch, float volume) = 0;
    virtual void Stop(AudioVoice voice) = 0;
    virtual void Pause(AudioVoice voice) = 0;
    virtual void Resume(AudioVoice voice) = 0;
    virtual void SetPitch(AudioVoice voice, float pitch) = 0;
    virtual void SetVolume(AudioVoice voice, float volume) = 0;
    [[nodiscard]] virtual bool IsPlaying(AudioVoice voice) const = 0;
};

// Plays nothing; a source is playing for its clip's length (divided by pitch), or until stopped when it
// loops. Time comes from the scene's clock.
class TimingAudioDevice final : public AudioDevice {
public:
    explicit TimingAudioDevice(const double* gameTime) : time_(gameTime) {}
    AudioVoice CreateVoice() override;
    void ReleaseVoice(AudioVoice voice) override;
    void Play(AudioVoice voice, const AudioClipRef& clip, bool loop, float pitch, float volume) override;
    void Stop(AudioVoice voice) override;
    void Pause(AudioVoice voice) override;
    void Resume(AudioVoice voice) override;
    void SetPitch(AudioVoice voice, float pitch) override;
    void SetVolume(AudioVoice, float) override {}
    bool IsPlaying(AudioVoice voice) const override;

private:
    struct Voice {
        bool inUse = false;
        bool started = false;
        bool paused = false;
        bool loop = false;
        double endTime = 0;    // when a non-looping clip runs out
        double remaining = 0;  // seconds left, while paused
        float pitch = 1;
        float length = 0;
    };
    [[nodiscard]] double now() const { return *time_; }
    const double* time_;
    std::vector<Voice> voices_;
};

class AudioSource final : public Component {
public:
    AudioClipRef clip;
    bool loop = false;
    float volume = 1;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    [[nodiscard]] bool isPlaying() const;
    [[nodiscard]] float pitch() const { return pitch_; }
    void SetPitch(float pitch);

    ~AudioSource() override;

private:
    AudioVoice voice();
    float pitch_ = 1;
    AudioDevice* device_ = nullptr;
    AudioVoice voice_ = 0;

protected:
    void OnDestroy() override;
};

}  // namespace chiselry
