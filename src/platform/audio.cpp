/*
 * Keeps playback time without making sound: a voice is a slot in a vector, and whether it plays is
 * worked out from the clock and a stored end time, not counted down. An AudioSource takes a voice
 * from the scene's device when it first plays and gives it back when destroyed. Before that first
 * Play its other calls reach no device, though a pitch set early is kept for it.
 */
#include "platform/audio.h"

#include <algorithm>

#include "platform/scene.h"

namespace chiselry {

// A handle is the slot index plus one, which leaves 0 to mean no voice. Released slots are reused,
// so an old handle may later name another source's voice.
AudioVoice TimingAudioDevice::CreateVoice() {
    for (size_t i = 0; i < voices_.size(); ++i)
        if (!voices_[i].inUse) {
            voices_[i] = Voice{.inUse = true};
            return static_cast<AudioVoice>(i + 1);
        }
    voices_.push_back(Voice{.inUse = true});
    return static_cast<AudioVoice>(voices_.size());
}

void TimingAudioDevice::ReleaseVoice(AudioVoice voice) {
    if (voice == 0 || voice > voices_.size()) return;
    voices_[voice - 1] = Voice{};
}

void TimingAudioDevice::Play(AudioVoice voice, const AudioClipRef& clip, bool loop, float pitch, float) {
    if (voice == 0 || voice > voices_.size()) return;
    Voice& v = voices_[voice - 1];
    v.started = clip != nullptr;
    v.paused = false;
    v.loop = loop;
    v.pitch = pitch;
    v.length = clip ? clip->length : 0;
    // A 3 s clip at pitch 1.5 ends 2 s from now. The floor keeps a zero or negative pitch from
    // dividing by zero or ending in the past.
    v.endTime = now() + v.length / std::max(pitch, 1e-3f);
}

void TimingAudioDevice::Stop(AudioVoice voice) {
    if (voice == 0 || voice > voices_.size()) return;
    voices_[voice - 1].started = false;
    voices_[voice - 1].paused = false;
}

void TimingAudioDevice::Pause(AudioVoice voice) {
    // A voice that is already paused fails this test, so a second Pause can't overwrite the time
    // left.
    if (!IsPlaying(voice)) return;
    Voice& v = voices_[voice - 1];
    v.paused = true;
    v.remaining = v.endTime - now();
}

void TimingAudioDevice::Resume(AudioVoice voice) {
    if (voice == 0 || voice > voices_.size()) return;
    Voice& v = voices_[voice - 1];
    if (!v.paused) return;
    v.paused = false;
    v.endTime = now() + v.remaining;
}

void TimingAudioDevice::SetPitch(AudioVoice voice, float pitch) {
    if (voice == 0 || voice > voices_.size()) return;
    Voice& v = voices_[voice - 1];
    if (IsPlaying(voice)) {  // the rest of the clip now runs at the new speed
        // This is in clip seconds, not clock seconds: with 2 s left at pitch 1, a change to pitch
        // 2 moves the end to 1 s from now.
        const double left = (v.endTime - now()) * v.pitch;
        v.endTime = now() + left / std::max(pitch, 1e-3f);
    }
    v.pitch = pitch;
}

bool TimingAudioDevice::IsPlaying(AudioVoice voice) const {
    if (voice == 0 || voice > voices_.size()) return false;
    const Voice& v = voices_[voice - 1];
    if (!v.started || v.paused) return false;
    // Nothing clears `started` when a clip runs out; this comparison alone ends it.
    return v.loop || now() < v.endTime;
}

AudioVoice AudioSource::voice() {
    if (!device_) {
        device_ = &scene().audio();
        voice_ = device_->CreateVoice();
    }
    return voice_;
}

void AudioSource::Play() {
    const AudioVoice v = voice();
    device_->Play(v, clip, loop, pitch_, volume);
}

void AudioSource::Stop() {
    if (device_) device_->Stop(voice_);
}

void AudioSource::Pause() {
    if (device_) device_->Pause(voice_);
}

void AudioSource::UnPause() {
    if (device_) device_->Resume(voice_);
}

bool AudioSource::isPlaying() const { return device_ && device_->IsPlaying(voice_); }

void AudioSource::SetPitch(float pitch) {
    pitch_ = pitch;
    if (device_) device_->SetPitch(voice_, pitch);
}

void AudioSource::OnDestroy() {
    if (device_) {
        device_->Stop(voice_);
        device_->ReleaseVoice(voice_);
        device_ = nullptr;
    }
}

AudioSource::~AudioSource() = default;

}  // namespace chiselry
