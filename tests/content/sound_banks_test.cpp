/*
 * Generates short WAV files in a temporary folder, builds the sound banks from them and compares
 * order, names, paths and lengths with one table of expectations. The same table decides which
 * files are written, so a clip added to it is both created and checked. Further tests damage a
 * file or use an empty folder, where a clip must lose its sound but not its place, and play clips
 * in a scene to see when they end. The last test checks the sample format of the committed assets
 * instead.
 */
#include "content/sound_banks.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "content/wav_files.h"
#include "content/wav_header.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/store/temp_dir.h"
#include "sound/sound_engine.h"

namespace chiselry {
namespace {

using namespace chiselry::testing;

// One bank as it should come out. The key in clips is also the position in the bank's vector, so
// keys must run from 0 without gaps.
struct ExpectedBank {
    ClipType type;
    bool loop;
    std::map<int, std::string> clips;  // enumeration value -> file under sounds/, without ".wav"
};

int I(auto value) { return static_cast<int>(value); }

// Rows must stand in the order of the banks returned, since the tests compare them by position.
const std::vector<ExpectedBank>& Expected() {
    static const std::vector<ExpectedBank> banks = {
        {ClipType::Music, true, {{I(MusicType::Level1), "music/level1"}, {I(MusicType::Default), "music/default"}}},
        {ClipType::GameplayEffect, false,
         {{0, "gameplay_effect/hit_1"}, {1, "gameplay_effect/hit_2"}, {2, "gameplay_effect/hit_3"}, {3, "gameplay_effect/hit_4"}}},
        {ClipType::GameplayLooped, true,
         {{I(GameplayLooped::Coin), "gameplay_looped/coin"},
          {I(GameplayLooped::Spray), "gameplay_looped/spray"},
          {I(GameplayLooped::CrowdAuction), "gameplay_looped/crowd_auction"}}},
        {ClipType::Addons, false,
         {{I(AddonsEffect::Pop), "addons/pop"}, {I(AddonsEffect::Whoosh), "addons/whoosh"}, {I(AddonsEffect::Applause), "addons/applause"}}},
        {ClipType::UiEffect, false, {{I(UIClipType::Fanfare), "ui/fanfare"}, {I(UIClipType::Click), "ui/click"}}},
    };
    return banks;
}

// Drops the folder: "ui/click" gives "click". A name without a slash comes back whole, as npos + 1
// wraps to 0.
std::string Stem(const std::string& file) { return file.substr(file.find('/') + 1); }

// An assets folder with every clip file, each a different length: 0.1 s, 0.2 s, ... at 8 kHz.
class SoundBanksTest : public ::testing::Test {
protected:
    // Adds 800 frames per clip: the first lasts 800 / 8000 = 0.1 s, the fourteenth 11200 / 8000 =
    // 1.4 s. Distinct lengths reveal a clip loaded from another's file.
    void SetUp() override {
        uint32_t frames = 800;
        for (const ExpectedBank& bank : Expected())
            for (const auto& [index, file] : bank.clips) {
                WriteBytes(File(file), WavBytes({.frames = frames, .rate = 8000}));
                seconds[file] = frames / 8000.0f;
                frames += 800;
            }
    }
    std::filesystem::path File(const std::string& file) const { return assets / "sounds" / (file + ".wav"); }

    TempDir assets;
    std::map<std::string, float> seconds;
    MemoryLogSink log;
};

TEST_F(SoundBanksTest, EveryCategoryHoldsItsClipsInEnumerationOrderWithTheirFileLengths) {
    const std::vector<SoundBankSetup> banks = StandardSoundBanks(assets.path());
    ASSERT_EQ(banks.size(), Expected().size());
    for (size_t b = 0; b < banks.size(); ++b) {
        const ExpectedBank& expected = Expected()[b];
        SCOPED_TRACE(ToString(expected.type));
        EXPECT_EQ(banks[b].type, expected.type);
        EXPECT_EQ(banks[b].loop, expected.loop);
        ASSERT_EQ(banks[b].clips.size(), expected.clips.size());
        for (const auto& [index, file] : expected.clips) {
            const AudioClip& clip = *banks[b].clips[static_cast<size_t>(index)];
            EXPECT_EQ(clip.name, Stem(file));
            EXPECT_EQ(clip.path, File(file).string());
            EXPECT_FLOAT_EQ(clip.length, seconds[file]) << file;
        }
    }
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(log.entries.empty()) << log.Lines().front();
}

struct Breakage {
    const char* name;
    void (*apply)(const std::filesystem::path& file);
    const char* what;
};

TEST_F(SoundBanksTest, ABrokenClipIsRefusedWithItsFileAndKeepsItsPlace) {
    const std::vector<Breakage> breakages = {
        {"missing", [](const std::filesystem::path& f) { std::filesystem::remove(f); }, ": cannot be read"},
        {"truncated", [](const std::filesystem::path& f) { std::filesystem::resize_file(f, 100); },
         ": chunk 'data' runs past the end of the file"},
        {"not a WAV", [](const std::filesystem::path& f) { WriteBytes(f, {'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0}); },
         ": is not a WAV file (no RIFF/WAVE header)"},
    };
    for (const Breakage& breakage : breakages) {
        SCOPED_TRACE(breakage.name);
        // Run again by hand to restore the file the previous round damaged. The log is cleared
        // too, because exactly one entry is expected per round.
        SetUp();
        log.Clear();
        const auto broken = File("gameplay_looped/crowd_auction");
        breakage.apply(broken);

        const std::vector<SoundBankSetup> banks = StandardSoundBanks(assets.path());

        ASSERT_EQ(log.entries.size(), 1u);
        EXPECT_EQ(log.entries[0].level, LogLevel::Error);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test that tolerates further text.
        EXPECT_EQ(log.entries[0].line.rfind("Sound clip refused: " + broken.string() + breakage.what, 0), 0u) << log.entries[0].line;
        const auto& looped = banks[I(ClipType::GameplayLooped)].clips;
        ASSERT_EQ(looped.size(), 3u);
        // The refused clip keeps its name and slot but has no path and zero length, so enumeration
        // values still index its neighbours correctly.
        const AudioClip& standIn = *looped[I(GameplayLooped::CrowdAuction)];
        EXPECT_EQ(standIn.name, "crowd_auction");
        EXPECT_TRUE(standIn.path.empty());
        EXPECT_EQ(standIn.length, 0.0f);
        EXPECT_EQ(looped[I(GameplayLooped::Coin)]->path, File("gameplay_looped/coin").string());
    }
}

TEST_F(SoundBanksTest, AnEmptyAssetsFolderStillGivesEveryBankItsPlaces) {
    TempDir empty;
    const std::vector<SoundBankSetup> banks = StandardSoundBanks(empty.path());
    size_t clips = 0;
    for (size_t b = 0; b < banks.size(); ++b) {
        EXPECT_EQ(banks[b].clips.size(), Expected()[b].clips.size());
        clips += banks[b].clips.size();
    }
    // One entry per clip, 14 in all, as none of the files exists.
    EXPECT_EQ(log.entries.size(), clips);
}

TEST_F(SoundBanksTest, ClipLengthsDecideHowLongTheGameHearsThem) {
    Scene scene;
    SoundEngine& engine = BuildSoundEngine(scene.CreateNode("workshop"), StandardSoundBanks(assets.path()));
    auto run = [&](float s) {
        // Adding 0.5 rounds to the nearest frame, so a product just under a whole number loses
        // none: 0.1 s is 6 frames.
        for (int i = 0; i < static_cast<int>(s * 60.0f + 0.5f); ++i) scene.RunFrame(1 / 60.0f);
    };
    const float click = seconds["ui/click"];
    const float music = seconds["music/default"];
    engine.PlayMusic(MusicType::Default);
    engine.PlayUIClip(UIClipType::Click);
    // Stops 0.05 s short of the click's end; the next 0.1 s crosses it.
    run(click - 0.05f);
    EXPECT_TRUE(engine.GetBank(ClipType::UiEffect)->isPlaying());
    run(0.1f);
    EXPECT_FALSE(engine.GetBank(ClipType::UiEffect)->isPlaying());
    // The music is one of the first two files written, 0.1 or 0.2 s long, so without looping it
    // would have ended long before this.
    run(music * 2.0f);
    EXPECT_TRUE(engine.HasMusicPlaying()) << "the music source loops";
}

TEST(CommittedSounds, EveryClipLoadsAsFortyFourKilohertzSixteenBitMono) {
    MemoryLogSink log;
    const std::vector<SoundBankSetup> banks = StandardSoundBanks(CHISELRY_ASSETS_DIR);
    EXPECT_TRUE(log.entries.empty()) << log.Lines().front();
    for (const SoundBankSetup& bank : banks)
        for (const AudioClipRef& clip : bank.clips) {
            SCOPED_TRACE(clip->name);
            const WavHeader h = ReadWavHeader(clip->path);
            // Has to end the test on failure, since the checks below dereference format.
            ASSERT_TRUE(h.format) << h.error;
            EXPECT_EQ(h.format->sampleRate, 44100);
            EXPECT_EQ(h.format->channels, 1);
            EXPECT_EQ(h.format->bitsPerSample, 16);
        }
}

}  // namespace
}  // namespace chiselry
