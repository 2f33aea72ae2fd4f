/*
 * Plays sound clips on SDL_mixer, giving each voice a mixer channel of its own. Play asks for a
 * chunk in the output format: the clip is loaded once, a copy resampled for the pitch is made when
 * that pitch is first asked for, and both stay cached until the device closes. A voice can be
 * silenced by its own pause or by a hold on the whole device; separate flags tell the two apart,
 * so that ending a hold does not wake a paused voice. Everything mixed then passes through one
 * limiter. When the device cannot be opened, a silent one takes its place.
 */
#include "app/sdl_audio_device.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>

#include "app/mix_headroom.h"
#include "app/resample.h"
#include "platform/assert.h"
#include "platform/log.h"

namespace chiselry {
namespace {

constexpr int kRate = 44100;
constexpr int kOutputChannels = 2;
constexpr int kChunkFrames = 1024;  // about 23 ms of latency: short enough for a strike to land on time
constexpr float kMinPitch = 0.25f;
constexpr float kMaxPitch = 4.0f;

bool deviceOpen = false;

// Voices count from 1 and channels from 0, which leaves voice 0 free to mean none: voice 3 plays
// on channel 2.
int Channel(AudioVoice voice) { return static_cast<int>(voice) - 1; }

// Clamped first, since the mixer takes a negative volume as a query and changes nothing. With the
// mixer's maximum of 128, 0.5 gives 64.
int MixerVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// Thousandths of the pitch a clip is resampled to; 1000 plays the clip as loaded.
int PitchStep(float pitch) {
    if (!(pitch >= kMinPitch)) pitch = kMinPitch;  // also catches NaN
    // Whole steps let nearly equal pitches share one resampled copy: 1.2344 and 1.2341 both give
    // 1234. The result lies between 250 and 4000.
    return static_cast<int>(std::lround(std::min(pitch, kMaxPitch) * 1000.0f));
}

// Samples in memory go through the mixer's own WAV loader, which converts them to the output format.
std::vector<uint8_t> InMemoryWav(const AudioClip& clip) {
    const uint32_t dataBytes = static_cast<uint32_t>(clip.pcm.size() * 2);
    const uint32_t rate = static_cast<uint32_t>(clip.sampleRate);
    // The header takes 44 bytes: 12 for RIFF, 24 for the format and 8 for the data's tag and size.
    // The RIFF size leaves out its own first 8 bytes, so 100 samples make 200 bytes of data, a
    // size field of 236 and a vector of 244.
    std::vector<uint8_t> wav(44 + dataBytes);
    size_t at = 0;
    auto tag = [&](const char* s) {
        std::memcpy(&wav[at], s, 4);
        at += 4;
    };
    // WAV numbers are stored low byte first, so they are written byte by byte, whatever the
    // machine's own order.
    auto u16 = [&](uint32_t v) {
        wav[at++] = static_cast<uint8_t>(v);
        wav[at++] = static_cast<uint8_t>(v >> 8);
    };
    auto u32 = [&](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    tag("RIFF"), u32(36 + dataBytes), tag("WAVE");
    // Uncompressed, one channel, 16 bits: two bytes a sample, hence rate * 2 bytes a second.
    tag("fmt "), u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    tag("data"), u32(dataBytes);
    for (int16_t s : clip.pcm) u16(static_cast<uint16_t>(s));
    return wav;
}

}  // namespace

std::unique_ptr<SdlMixerAudioDevice> SdlMixerAudioDevice::Open(std::string& error) {
    CHISELRY_ASSERT(!deviceOpen, "the mixer is process-wide: one audio device at a time");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // No format changes allowed: SDL converts for the hardware, and the resampler can rely on the format.
    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, kOutputChannels, kChunkFrames, nullptr, 0) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(0);  // channels come with voices
    // The mixer marks a paused channel with the tick count, so a pause at tick 0 would not hold.
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    deviceOpen = true;
    std::unique_ptr<SdlMixerAudioDevice> device(new SdlMixerAudioDevice(kOutputChannels, kRate));
    // The callback keeps a bare pointer into the device, so it is set once the device exists and
    // must be removed before the limiter goes.
    Mix_SetPostMix(&SdlMixerAudioDevice::LimitMix, &device->limiter_);
    return device;
}

void SdlMixerAudioDevice::LimitMix(void* limiter, uint8_t* stream, int bytes) {
    // The cast relies on the 16-bit format fixed in Open; the span counts samples of both
    // channels, not frames.
    static_cast<MasterLimiter*>(limiter)->Process(
        std::span<int16_t>(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(bytes) / sizeof(int16_t)));
}

SdlMixerAudioDevice::~SdlMixerAudioDevice() {
    // The order matters: the limiter is unhooked and every channel halted before the chunks they
    // may be reading are freed, and the mixer closes last.
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    for (auto& [key, pitched] : pitched_) Mix_FreeChunk(pitched.chunk);
    // A clip that failed to load is cached as null.
    for (auto& [key, chunk] : loaded_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    deviceOpen = false;
}

AudioVoice SdlMixerAudioDevice::CreateVoice() {
    for (size_t i = 0; i < voices_.size(); ++i)
        if (!voices_[i].inUse) {
            voices_[i] = Voice{.inUse = true};
            return static_cast<AudioVoice>(i + 1);
        }
    voices_.push_back(Voice{.inUse = true});
    Mix_AllocateChannels(static_cast<int>(voices_.size()));
    return static_cast<AudioVoice>(voices_.size());
}

void SdlMixerAudioDevice::ReleaseVoice(AudioVoice voice) {
    if (!valid(voice)) return;
    Mix_HaltChannel(Channel(voice));
    voices_[voice - 1] = Voice{};
}

void SdlMixerAudioDevice::Play(AudioVoice voice, const AudioClipRef& clip, bool loop, float pitch, float volume) {
    if (!valid(voice)) return;
    voices_[voice - 1].paused = false;
    voices_[voice - 1].held = false;  // a channel played again is no longer paused
    Mix_Chunk* chunk = clip ? chunkFor(clip, pitch) : nullptr;
    if (!chunk) {  // nothing to hear: the voice falls silent
        Mix_HaltChannel(Channel(voice));
        return;
    }
    // Kept with the voice so that a later SetVolume scales by the same gain.
    voices_[voice - 1].gain = CategoryGain(*clip);
    Mix_Volume(Channel(voice), MixerVolume(volume * voices_[voice - 1].gain));
    Mix_PlayChannel(Channel(voice), chunk, loop ? -1 : 0);
    // A sound started during a hold waits, paused at its beginning, until Release.
    if (holding_) Hold(voice);
}

void SdlMixerAudioDevice::Stop(AudioVoice voice) {
    if (!valid(voice)) return;
    Mix_HaltChannel(Channel(voice));
    voices_[voice - 1].paused = false;
    voices_[voice - 1].held = false;
}

void SdlMixerAudioDevice::Pause(AudioVoice voice) {
    if (!IsPlaying(voice)) return;
    // A held voice is already paused in the mixer. Its hold becomes a pause, so Release will pass
    // it over and only Resume or a new Play sounds it.
    if (!voices_[voice - 1].held) Mix_Pause(Channel(voice));
    voices_[voice - 1].paused = true;
    voices_[voice - 1].held = false;
}

void SdlMixerAudioDevice::Resume(AudioVoice voice) {
    if (!valid(voice) || !voices_[voice - 1].paused) return;
    voices_[voice - 1].paused = false;
    // During a hold the voice only changes from paused to held, and Release then lets it sound.
    if (holding_)
        Hold(voice);
    else
        Mix_Resume(Channel(voice));
}

void SdlMixerAudioDevice::Hold() {
    holding_ = true;
    for (AudioVoice v = 1; v <= voices_.size(); ++v) Hold(v);
}

void SdlMixerAudioDevice::Hold(AudioVoice voice) {
    Voice& v = voices_[voice - 1];
    // Voices that are paused or have finished are left unmarked, so Release resumes just those the
    // hold itself stopped.
    if (!v.inUse || v.paused || v.held || Mix_Playing(Channel(voice)) == 0) return;
    Mix_Pause(Channel(voice));
    v.held = true;
}

void SdlMixerAudioDevice::Release() {
    holding_ = false;
    for (AudioVoice v = 1; v <= voices_.size(); ++v) {
        if (!voices_[v - 1].held) continue;
        voices_[v - 1].held = false;
        Mix_Resume(Channel(v));
    }
}

void SdlMixerAudioDevice::SetPitch(AudioVoice, float) {
    // The mixer cannot change a sounding chunk's speed; the source passes its pitch to the next Play.
}

void SdlMixerAudioDevice::SetVolume(AudioVoice voice, float volume) {
    if (valid(voice)) Mix_Volume(Channel(voice), MixerVolume(volume * voices_[voice - 1].gain));
}

bool SdlMixerAudioDevice::IsPlaying(AudioVoice voice) const {
    if (!valid(voice)) return false;
    // The mixer reports a paused channel as playing, so pauses are checked too. A held voice still
    // counts as playing; one paused by Pause does not.
    return Mix_Playing(Channel(voice)) != 0 && (voices_[voice - 1].held || Mix_Paused(Channel(voice)) == 0);
}

bool SdlMixerAudioDevice::valid(AudioVoice voice) const { return voice != 0 && voice <= voices_.size() && voices_[voice - 1].inUse; }

Mix_Chunk* SdlMixerAudioDevice::chunkFor(const AudioClipRef& clip, float pitch) {
    std::string key;
    Mix_Chunk* base = loaded(clip, key);
    const int step = PitchStep(pitch);
    // A null base also covers an empty clip, for which the key was never filled in.
    if (!base || step == 1000) return base;
    auto [it, added] = pitched_.try_emplace({key, step});
    Pitched& p = it->second;
    if (added) {
        const std::span<const int16_t> samples(reinterpret_cast<const int16_t*>(base->abuf), base->alen / sizeof(int16_t));
        p.samples = ResampleForPitch(samples, outputChannels_, step / 1000.0);
        // The mixer does not copy these samples: the chunk points into p.samples, which must stay
        // unchanged for as long as the chunk is used.
        p.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(p.samples.data()), static_cast<Uint32>(p.samples.size() * sizeof(int16_t)));
    }
    return p.chunk;
}

Mix_Chunk* SdlMixerAudioDevice::loaded(const AudioClipRef& clip, std::string& key) {
    const bool inMemory = clip->path.empty();
    if (inMemory && clip->pcm.empty()) return nullptr;  // a silent stand-in
    key = inMemory ? "memory:" + std::to_string(reinterpret_cast<uintptr_t>(clip.get())) : "file:" + clip->path;
    if (auto it = loaded_.find(key); it != loaded_.end()) return it->second;

    std::vector<uint8_t> wav;
    SDL_RWops* source = nullptr;
    if (inMemory) {
        wav = InMemoryWav(*clip);
        source = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
        memoryClips_.push_back(clip);  // its address is its key: keep it from being reused
    } else {
        source = SDL_RWFromFile(clip->path.c_str(), "rb");
    }
    // Without a source the loader would overwrite the reason it could not be opened.
    Mix_Chunk* chunk = source ? Mix_LoadWAV_RW(source, 1) : nullptr;
    if (!chunk)
        Log::Error("Sound clip " + clip->name + (inMemory ? "" : " (" + clip->path + ")") + " cannot be played: " + Mix_GetError());
    // Failures are stored as well, so a broken clip is reported once and not loaded again at each
    // Play.
    loaded_.emplace(key, chunk);
    return chunk;
}

std::unique_ptr<AudioDevice> OpenAudioDevice(const double* gameTime) {
    std::string error;
    if (auto device = SdlMixerAudioDevice::Open(error)) return device;
    Log::Warning("No audio device: playing silently (" + error + ")");
    return std::make_unique<TimingAudioDevice>(gameTime);
}

}  // namespace chiselry
