/*
 * Checks the audio devices the game can play through: the silent fallback that only keeps time,
 * and the mixer run on SDL's dummy and disk drivers. A test chooses the driver through an
 * environment variable, opens a device, takes a voice from CreateVoice and then plays, pauses or
 * stops it, judging the result mainly by IsPlaying. The mixer tests run in real time, so their
 * sleeps are chosen against the clip lengths. Log entries are captured so that tests can also
 * demand that nothing was logged.
 */
#include "app/sdl_audio_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <vector>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "content/wav_files.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/store/temp_dir.h"

namespace chiselry {
namespace {

using namespace std::chrono_literals;
using namespace chiselry::testing;

AudioClipRef MakeClip(std::string name, float length, std::string path = {}) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->length = length;
    clip->path = std::move(path);
    return clip;
}

// Points SDL at one audio driver for the test and back afterwards.
class AudioDriver {
public:
    explicit AudioDriver(const char* name) {
        // Copied into a string at once, since the setenv below may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
        ::setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        // Empty means there was no value to put back; the variable must then be removed, or later
        // tests would still see this test's driver name.
        if (old_.empty())
            ::unsetenv("SDL_AUDIODRIVER");
        else
            ::setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
    }

private:
    std::string old_;
};

TEST(OpenAudioDevice, WithoutADeviceSaysSoOnceAndKeepsTimeSilently) {
    AudioDriver driver("no-such-driver");
    MemoryLogSink log;
    double time = 0;
    // The device takes the clock by address, so the test moves sound along by assigning to time:
    // at 1.5 s the 1 s clip is over.
    std::unique_ptr<AudioDevice> device = OpenAudioDevice(&time);

    ASSERT_NE(dynamic_cast<TimingAudioDevice*>(device.get()), nullptr);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].line.rfind("No audio device: playing silently", 0), 0u) << log.entries[0].line;
    auto clip = MakeClip("clip", 1.0f);
    const AudioVoice voice = device->CreateVoice();
    device->Play(voice, clip, false, 1, 1);
    EXPECT_TRUE(device->IsPlaying(voice));
    time = 1.5;
    EXPECT_FALSE(device->IsPlaying(voice));
    EXPECT_EQ(log.entries.size(), 1u);
}

// The real mixer on SDL's dummy driver, which consumes sound at the speed of a sound card.
class SdlMixerAudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        device = SdlMixerAudioDevice::Open(error);
        // Skipping in SetUp also keeps the test body from running, so the bodies may use device
        // without a null check.
        if (!device) GTEST_SKIP() << "no dummy audio driver: " << error;
    }

    // Writes a WAV of seconds * 44100 frames, so 0.05 s gives 2205, into the test's own directory
    // and returns a clip that points at it.
    AudioClipRef Clip(const std::string& name, float seconds) {
        const auto file = dir / (name + ".wav");
        const auto frames = static_cast<uint32_t>(seconds * 44100);
        WriteBytes(file, WavBytes({.frames = frames}));
        return MakeClip(name, seconds, file.string());
    }

    // Real time: the dummy driver plays as fast as a card would. Generous, so a busy machine still passes.
    bool EndsWithin(AudioVoice voice, std::chrono::milliseconds limit) {
        // Polls every 5 ms, so a long limit costs time only when the voice goes on playing. A
        // paused voice counts as ended here too, because IsPlaying is false for it.
        for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
            if (!device->IsPlaying(voice)) return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

    // Members are destroyed in reverse order, so the device closes before its files are removed,
    // the log sink goes and the driver variable is restored. Keep device last.
    AudioDriver driver{"dummy"};
    MemoryLogSink log;
    TempDir dir;
    std::unique_ptr<SdlMixerAudioDevice> device;
};

TEST_F(SdlMixerAudioDeviceTest, EachVoicePlaysAndStopsOnItsOwn) {
    const AudioClipRef clip = Clip("long", 5.0f);
    const AudioVoice a = device->CreateVoice();
    const AudioVoice b = device->CreateVoice();
    ASSERT_NE(a, b);
    EXPECT_FALSE(device->IsPlaying(a));

    device->Play(a, clip, false, 1, 1);
    EXPECT_TRUE(device->IsPlaying(a));
    EXPECT_FALSE(device->IsPlaying(b));
    device->Play(b, clip, false, 2.0f, 0.5f);  // a resampled copy of the clip
    EXPECT_TRUE(device->IsPlaying(b));

    device->Stop(a);
    EXPECT_FALSE(device->IsPlaying(a));
    EXPECT_TRUE(device->IsPlaying(b));
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.entries.empty()) << log.Lines().front();
}

TEST_F(SdlMixerAudioDeviceTest, AOneShotEndsWithItsClipAndALoopGoesOn) {
    const AudioClipRef clip = Clip("short", 0.05f);
    const AudioVoice once = device->CreateVoice();
    const AudioVoice looped = device->CreateVoice();
    device->Play(once, clip, false, 1, 1);
    device->Play(looped, clip, true, 1, 1);

    EXPECT_TRUE(EndsWithin(once, 5s));
    std::this_thread::sleep_for(100ms);  // a few times round the loop
    EXPECT_TRUE(device->IsPlaying(looped));
    device->Stop(looped);
    EXPECT_FALSE(device->IsPlaying(looped));
}

TEST_F(SdlMixerAudioDeviceTest, APausedClipWaitsForResume) {
    const AudioClipRef clip = Clip("short", 0.5f);
    const AudioVoice voice = device->CreateVoice();
    device->Play(voice, clip, false, 1, 1);
    device->Pause(voice);
    // A paused voice reports not playing, just like a finished one; only the Resume below tells
    // the two apart.
    EXPECT_FALSE(device->IsPlaying(voice));

    std::this_thread::sleep_for(700ms);  // longer than the clip: it must not run out while paused
    device->Resume(voice);
    EXPECT_TRUE(device->IsPlaying(voice));
    EXPECT_TRUE(EndsWithin(voice, 5s));

    device->Resume(voice);  // nothing paused: nothing starts
    EXPECT_FALSE(device->IsPlaying(voice));
    // Looped, so that the final check cannot pass merely because the clip ran out.
    device->Play(voice, clip, true, 1, 1);
    device->Pause(voice);
    device->Stop(voice);
    device->Resume(voice);  // stopped while paused: stays stopped
    EXPECT_FALSE(device->IsPlaying(voice));
}

// Three voices stand for three states: sounding before Hold, paused by the game before it, and
// started during it. Unlike Pause, Hold leaves IsPlaying true, so game logic that waits for a
// sound to end does not move on early.
TEST_F(SdlMixerAudioDeviceTest, HoldingKeepsEveryVoiceWhereItWasAndLetsOnlyTheSoundingOnesGoOn) {
    const AudioClipRef clip = Clip("short", 0.3f);
    const AudioVoice sounding = device->CreateVoice();
    const AudioVoice paused = device->CreateVoice();
    const AudioVoice later = device->CreateVoice();
    device->Play(sounding, clip, false, 1, 1);
    device->Play(paused, clip, false, 1, 1);
    device->Pause(paused);

    device->Hold();
    // The game is not told anything changed: what sounded still plays, what the game paused stays paused.
    EXPECT_TRUE(device->IsPlaying(sounding));
    EXPECT_FALSE(device->IsPlaying(paused));
    device->Play(later, clip, false, 1, 1);  // started while held: waits too
    std::this_thread::sleep_for(600ms);      // twice the clip: nothing may run out meanwhile
    EXPECT_TRUE(device->IsPlaying(sounding));
    EXPECT_TRUE(device->IsPlaying(later));

    device->Release();
    EXPECT_TRUE(device->IsPlaying(sounding));
    EXPECT_FALSE(device->IsPlaying(paused)) << "the game's own pause outlasts the hold";
    EXPECT_TRUE(EndsWithin(sounding, 5s));
    EXPECT_TRUE(EndsWithin(later, 5s));
    // Had the paused clip run on, its 0.3 s would be long over by now and Resume would start
    // nothing.
    device->Resume(paused);
    EXPECT_TRUE(device->IsPlaying(paused));
}

// SDL's disk driver writes what the card would play to a file, at the card's pace.
TEST(SdlMixerAudioDeviceOutput, LoudVoicesTogetherStayUnderTheCeiling) {
    TempDir dir;
    const std::filesystem::path out = dir / "mix.raw";
    AudioDriver driver("disk");
    ::setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    {
        // The device must be closed before the file is read back, so it lives in this inner block.
        std::string error;
        const std::unique_ptr<SdlMixerAudioDevice> device = SdlMixerAudioDevice::Open(error);
        if (!device) GTEST_SKIP() << "no disk audio driver: " << error;
        // A full-scale square wave: four of them at once sum far past what 16 bits hold.
        auto loud = std::make_shared<AudioClip>();
        loud->name = "loud";
        loud->length = 0.4f;
        loud->pcm.resize(static_cast<size_t>(0.4f * 44100));
        // The sign switches every 50 samples. Four such waves in step reach 4 * 32767 = 131068,
        // about four times the 16-bit limit, unless the sum is held down.
        for (size_t i = 0; i < loud->pcm.size(); ++i) loud->pcm[i] = (i / 50) % 2 ? 32767 : -32767;
        for (int v = 0; v < 4; ++v) device->Play(device->CreateVoice(), loud, false, 1, 1);
        std::this_thread::sleep_for(600ms);
    }
    ::unsetenv("SDL_DISKAUDIOFILE");
    std::ifstream in(out, std::ios::binary);
    std::vector<int16_t> samples;
    for (int16_t s = 0; in.read(reinterpret_cast<char*>(&s), sizeof s);) samples.push_back(s);
    ASSERT_GT(samples.size(), 44100u / 2) << "the disk driver wrote too little";
    int peak = 0;
    for (int16_t v : samples) peak = std::max(peak, std::abs(int{v}));
    // The upper bound catches a mix that is not limited; the lower one catches output that is
    // silent or far too quiet, which would pass the first check.
    EXPECT_LE(peak, static_cast<int>(std::ceil(MasterLimiter::kCeiling * 32767)));
    EXPECT_GT(peak, static_cast<int>(0.8f * MasterLimiter::kCeiling * 32767)) << "and it was heard";
}

TEST_F(SdlMixerAudioDeviceTest, AReleasedVoiceFallsSilentAndIsUsedAgain) {
    const AudioVoice voice = device->CreateVoice();
    device->Play(voice, Clip("long", 5.0f), true, 1, 1);
    // Released in the middle of a looped clip, so the silence comes from ReleaseVoice and not from
    // the end of the sound.
    device->ReleaseVoice(voice);
    EXPECT_FALSE(device->IsPlaying(voice));
    EXPECT_EQ(device->CreateVoice(), voice);
    EXPECT_FALSE(device->IsPlaying(voice));
}

TEST_F(SdlMixerAudioDeviceTest, AClipThatWontLoadIsLoggedOnceAndStaysSilent) {
    auto missing = MakeClip("gone", 1.0f, (dir / "gone.wav").string());
    auto silent = MakeClip("stand-in", 0);
    const AudioVoice voice = device->CreateVoice();
    device->Play(voice, missing, true, 1, 1);
    EXPECT_FALSE(device->IsPlaying(voice));
    // Other play settings for the same missing clip must not bring a second log entry, and neither
    // may the empty clip or the null one after it.
    device->Play(voice, missing, true, 1.5f, 1);
    device->Play(voice, silent, true, 1, 1);
    device->Play(voice, nullptr, true, 1, 1);
    EXPECT_FALSE(device->IsPlaying(voice));
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].line.rfind("Sound clip gone (" + missing->path + ") cannot be played: ", 0), 0u) << log.entries[0].line;
}

TEST_F(SdlMixerAudioDeviceTest, SamplesInMemoryPlayToo) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "tone";
    clip->length = 2.0f;
    clip->pcm.assign(22050 * 2, 0);
    clip->sampleRate = 22050;
    const AudioVoice voice = device->CreateVoice();
    device->Play(voice, clip, false, 1, 1);
    EXPECT_TRUE(device->IsPlaying(voice));
    EXPECT_TRUE(log.entries.empty()) << log.Lines().front();
}

TEST_F(SdlMixerAudioDeviceTest, AnAudioSourceSoundsThroughItsScene) {
    Scene scene;
    // The scene gets a raw pointer; being local to the test, it is destroyed before the fixture's
    // device.
    scene.SetAudioDevice(device.get());
    AudioSource& source = scene.CreateNode("speaker").Add<AudioSource>();
    source.clip = Clip("long", 5.0f);
    source.loop = true;
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    source.Pause();
    EXPECT_FALSE(source.isPlaying());
    source.UnPause();
    EXPECT_TRUE(source.isPlaying());
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(SdlMixerAudioDeviceTest, EveryCommittedClipLoadsInTheMixer) {
    const AudioVoice voice = device->CreateVoice();
    int clips = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(CHISELRY_ASSETS_DIR) / "sounds")) {
        if (entry.path().extension() != ".wav") continue;
        SCOPED_TRACE(entry.path().string());
        // The voice is reused without a Stop, so each Play replaces the clip before it; looping
        // keeps even a very short clip from ending before the check.
        device->Play(voice, MakeClip(entry.path().stem().string(), 0, entry.path().string()), true, 1, 0);
        EXPECT_TRUE(device->IsPlaying(voice));
        ++clips;
    }
    // Without this, a folder with no WAV files would pass with nothing checked.
    EXPECT_GT(clips, 0);
    EXPECT_TRUE(log.entries.empty()) << log.Lines().front();
}

}  // namespace
}  // namespace chiselry
