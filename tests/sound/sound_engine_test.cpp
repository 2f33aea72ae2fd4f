/*
 * Checks the sound engine, which sends calls by category to sound banks and obeys separate
 * switches for sound and music. The fixture builds an engine from a list of bank setups and looks
 * at the audio source behind a category to see what is playing. Clip names end in their index, so
 * a name shows which clip a call chose. A log sink shared by the tests shows when a call found no
 * bank or a setup was refused.
 */
#include "sound/sound_engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/scene.h"
#include "sound/build_sound_engine.h"
#include "sound/clips.h"

namespace chiselry {
namespace {

using testing::MakeClips;
using testing::NameOf;

// The banks the workshop needs, in order; sequential banks don't shuffle, so turns are predictable.
std::vector<SoundBankSetup> StandardBanks() {
    // The clip counts cover the highest index the tests reach, such as addon2 for
    // AddonsEffect::Pop. Music clips last 30 s so the pause test has room; the others keep the
    // default of 1 s.
    return {
        {ClipType::Music, MakeClips("music", 2, 30.0f), false, false},
        {ClipType::GameplayEffect, MakeClips("hit", 2), false, false},
        {ClipType::GameplayLooped, MakeClips("loop", 3), true, false},
        {ClipType::Addons, MakeClips("addon", 3), false, false},
        {ClipType::UiEffect, MakeClips("ui", 2), false, false},
    };
}

class SoundEngineTest : public ::testing::Test {
protected:
    SoundEngine& Build(const std::vector<SoundBankSetup>& banks = StandardBanks()) {
        return BuildSoundEngine(scene.CreateNode("workshop"), banks);
    }
    // Needs a category that has a bank, since GetBank gives null for one without.
    static AudioSource& SourceOf(SoundEngine& engine, ClipType type) { return *engine.GetBank(type)->audSource; }
    // Gives "(silent)" even when a stopped source still holds a clip; a test that wants the held
    // clip reads it through SourceOf.
    static std::string Playing(SoundEngine& engine, ClipType type) {
        AudioSource& source = SourceOf(engine, type);
        return source.isPlaying() ? NameOf(source.clip) : "(silent)";
    }
    // Adding 0.5 rounds to the nearest whole frame, so a product that lands just under a whole
    // number doesn't lose one: 9 s gives 540 frames.
    void RunSeconds(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60.0f + 0.5f); i < n; ++i) scene.RunFrame(1 / 60.0f);
    }

    // Declared before the scene, so it is there while the scene is built and is destroyed after
    // it.
    MemoryLogSink log;
    Scene scene;
};

// One row of the table below: a call, the category whose source it should reach, and the expected
// clip.
struct SoundCall {
    const char* name;
    std::function<void(SoundEngine&)> call;
    ClipType category;
    const char* clip;  // what the call plays with sound on
};

const std::vector<SoundCall>& SoundCalls() {
    static const std::vector<SoundCall> calls = {
        {"playClip index", [](SoundEngine& e) { e.PlayClip(ClipType::Addons, 1); }, ClipType::Addons, "addon1"},
        {"playClip in turn", [](SoundEngine& e) { e.PlayClip(ClipType::Addons, -1); }, ClipType::Addons, "addon0"},
        {"playUIClip", [](SoundEngine& e) { e.PlayUIClip(UIClipType::Fanfare); }, ClipType::UiEffect, "ui1"},
        {"playEffectLooped", [](SoundEngine& e) { e.PlayEffectLooped(GameplayLooped::Coin); }, ClipType::GameplayLooped, "loop2"},
        {"playEffectClip", [](SoundEngine& e) { e.PlayEffectClip(); }, ClipType::GameplayEffect, "hit0"},
        {"playAddons", [](SoundEngine& e) { e.PlayAddons(AddonsEffect::Pop); }, ClipType::Addons, "addon2"},
    };
    return calls;
}

TEST_F(SoundEngineTest, SoundCallsPlayTheirClipOnlyWhileSoundIsOn) {
    SoundEngine& engine = Build();
    for (const SoundCall& c : SoundCalls()) {
        SCOPED_TRACE(c.name);
        // Turning sound off doesn't stop what already plays, so the category is silenced first;
        // "(silent)" then shows that the call itself was dropped.
        engine.StopClip(c.category);
        engine.SetSound(false);
        c.call(engine);
        EXPECT_EQ(Playing(engine, c.category), "(silent)");
        engine.SetSound(true);
        // The dropped call must not have used up a turn: the in-turn rows still expect addon0 and
        // hit0 here.
        c.call(engine);
        EXPECT_EQ(Playing(engine, c.category), c.clip);
        // Puts the turn back at the start for the next row. After PlayClip(Addons, 1) the turn
        // stands at position 1, so the in-turn row would otherwise get addon1 instead of addon0.
        engine.GetBank(c.category)->Reinit();
    }
    // Calls dropped by the switch are not errors. The message is evaluated only on failure, so
    // front() is not reached on an empty log.
    EXPECT_TRUE(log.entries.empty()) << log.entries.front().line;
}

TEST_F(SoundEngineTest, SoundOffStopsNothingButStopClipStillStops) {
    SoundEngine& engine = Build();
    engine.PlayEffectLooped(GameplayLooped::Spray);
    engine.PlayMusic(MusicType::Default);
    engine.SetSound(false);
    // Twice the length of loop0, so it is still heard only because its bank loops.
    RunSeconds(2);
    EXPECT_EQ(Playing(engine, ClipType::GameplayLooped), "loop0");
    engine.PlayMusic(MusicType::Level1);  // music answers to its own switch
    EXPECT_EQ(Playing(engine, ClipType::Music), "music1");
    engine.StopClip(ClipType::GameplayLooped);
    EXPECT_EQ(Playing(engine, ClipType::GameplayLooped), "(silent)");
}

TEST_F(SoundEngineTest, MusicOffSilencesMusicAndOnRestartsTheClipItHad) {
    SoundEngine& engine = Build();
    engine.PlayMusic(MusicType::Level1);
    engine.SetMusic(false);
    EXPECT_TRUE(engine.IsMusicStopped());
    // With music off, neither this nor ResumeMusic may start anything or change the clip; the
    // source must still hold music1, which SetMusic(true) then starts without another PlayMusic.
    engine.PlayMusic(MusicType::Default);
    engine.ResumeMusic();
    EXPECT_TRUE(engine.IsMusicStopped());
    EXPECT_EQ(NameOf(SourceOf(engine, ClipType::Music).clip), "music1");
    engine.SetMusic(true);
    EXPECT_EQ(Playing(engine, ClipType::Music), "music1");
}

TEST_F(SoundEngineTest, PausedMusicResumesWhereItWas) {
    SoundEngine& engine = Build();
    engine.PlayMusic(MusicType::Default);  // 30 s
    RunSeconds(20);
    engine.PauseMusic();
    EXPECT_FALSE(engine.HasMusicPlaying());
    RunSeconds(5);
    engine.ResumeMusic();
    // 20 s before the pause and 9 s after make 29 of 30 s. If the 5 s pause had counted, the clip
    // would have ended by now.
    RunSeconds(9);
    EXPECT_TRUE(engine.HasMusicPlaying());
    // 31 s in all, past the end; music restarted by ResumeMusic would be at 11 s and still
    // playing.
    RunSeconds(2);
    EXPECT_FALSE(engine.HasMusicPlaying()) << "the music started over instead of going on";
}

TEST_F(SoundEngineTest, PlayMusicResetsThePitch) {
    SoundEngine& engine = Build();
    engine.GetBank(ClipType::Music)->SetPitch(1.5f);
    engine.PlayMusic(MusicType::Default);
    EXPECT_FLOAT_EQ(SourceOf(engine, ClipType::Music).pitch(), 1.0f);
}

TEST_F(SoundEngineTest, SecondBankForACategoryStopsRegistration) {
    std::vector<SoundBankSetup> banks = {
        {ClipType::Music, MakeClips("first", 1), false, false},
        {ClipType::Addons, MakeClips("addon", 3), false, false},
        {ClipType::Music, MakeClips("second", 1), false, false},
        {ClipType::UiEffect, MakeClips("ui", 2), false, false},
    };
    // Registration goes in list order and ends at the second Music entry: the first Music bank and
    // Addons stay usable, while UiEffect, listed after the duplicate, gets no bank.
    SoundEngine& engine = Build(banks);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].level, LogLevel::Error);
    EXPECT_NE(log.entries[0].line.find("MUSIC"), std::string::npos) << log.entries[0].line;
    // Drops the expected error so that the later check for an empty log covers just the two play
    // calls.
    log.Clear();

    engine.PlayMusic(MusicType::Default);
    EXPECT_EQ(Playing(engine, ClipType::Music), "first0");
    engine.PlayAddons(AddonsEffect::Pop);
    EXPECT_EQ(Playing(engine, ClipType::Addons), "addon2");
    EXPECT_TRUE(log.entries.empty());

    EXPECT_EQ(engine.GetBank(ClipType::UiEffect), nullptr);
}

TEST_F(SoundEngineTest, CategoryWithoutABankIsLoggedAndIgnored) {
    // Addons is the one category with a bank, and none of the calls below use it.
    SoundEngine& engine = Build({{ClipType::Addons, MakeClips("addon", 3), false, false}});
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"playMusic", [&] { engine.PlayMusic(MusicType::Default); }},
        {"setMusic", [&] { engine.SetMusic(true); }},
        {"pauseMusic", [&] { engine.PauseMusic(); }},
        {"resumeMusic", [&] { engine.ResumeMusic(); }},
        {"hasMusicPlaying", [&] { EXPECT_FALSE(engine.HasMusicPlaying()); }},
        {"playUIClip", [&] { engine.PlayUIClip(UIClipType::Click); }},
        {"playEffectClip", [&] { engine.PlayEffectClip(); }},
        {"stopClip", [&] { engine.StopClip(ClipType::GameplayLooped); }},
    };
    for (const auto& [name, call] : calls) {
        // Cleared before the call, so the count of one shows that each call reports the missing
        // bank exactly once.
        log.Clear();
        call();
        ASSERT_EQ(log.entries.size(), 1u) << name;
        EXPECT_EQ(log.entries[0].level, LogLevel::Error) << name;
        // rfind from position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(log.entries[0].line.rfind("No sound bank for ", 0), 0u) << log.entries[0].line;
    }
}

TEST_F(SoundEngineTest, TheScenesEngineIsTheOneCreatedLastUntilItGoes) {
    SoundEngine& first = Build();
    EXPECT_EQ(scene.services().Find<SoundEngine>(), &first);
    SoundEngine& second = Build();
    EXPECT_EQ(scene.services().Find<SoundEngine>(), &second);
    // The first engine is no longer the registered one, so its removal must not clear the second's
    // registration.
    scene.Destroy(first.node());
    scene.RunFrame(1 / 60.0f);
    EXPECT_EQ(scene.services().Find<SoundEngine>(), &second);
    scene.Destroy(second.node());
    // The frame lets the removal take effect before the lookup; first and second must not be used
    // past this point.
    scene.RunFrame(1 / 60.0f);
    EXPECT_EQ(scene.services().Find<SoundEngine>(), nullptr);
}

}  // namespace
}  // namespace chiselry
