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
    return {
        {ClipType::MUSIC, MakeClips("music", 2, 30.0f), false, false},
        {ClipType::GAMEPLAY_EFFECT, MakeClips("hit", 2), false, false},
        {ClipType::GAMEPLAY_LOOPED, MakeClips("loop", 3), true, false},
        {ClipType::ADDONS, MakeClips("addon", 3), false, false},
        {ClipType::UI_EFFECT, MakeClips("ui", 2), false, false},
    };
}

class SoundEngineTest : public ::testing::Test {
protected:
    SoundEngine& Build(const std::vector<SoundBankSetup>& banks = StandardBanks()) {
        return BuildSoundEngine(scene.CreateNode("workshop"), banks);
    }
    static AudioSource& SourceOf(SoundEngine& engine, ClipType type) { return *engine.getBank(type)->audSource; }
    static std::string Playing(SoundEngine& engine, ClipType type) {
        AudioSource& source = SourceOf(engine, type);
        return source.isPlaying() ? NameOf(source.clip) : "(silent)";
    }
    void RunSeconds(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60.0f + 0.5f); i < n; ++i) scene.RunFrame(1 / 60.0f);
    }

    MemoryLogSink log;
    Scene scene;
};

struct SoundCall {
    const char* name;
    std::function<void(SoundEngine&)> call;
    ClipType category;
    const char* clip;  // what the call plays with sound on
};

const std::vector<SoundCall>& SoundCalls() {
    static const std::vector<SoundCall> calls = {
        {"playClip index", [](SoundEngine& e) { e.playClip(ClipType::ADDONS, 1); }, ClipType::ADDONS, "addon1"},
        {"playClip in turn", [](SoundEngine& e) { e.playClip(ClipType::ADDONS, -1); }, ClipType::ADDONS, "addon0"},
        {"playUIClip", [](SoundEngine& e) { e.playUIClip(UIClipType::FANFARE); }, ClipType::UI_EFFECT, "ui1"},
        {"playEffectLooped", [](SoundEngine& e) { e.playEffectLooped(GameplayLooped::COIN); }, ClipType::GAMEPLAY_LOOPED, "loop2"},
        {"playEffectClip", [](SoundEngine& e) { e.playEffectClip(); }, ClipType::GAMEPLAY_EFFECT, "hit0"},
        {"playAddons", [](SoundEngine& e) { e.playAddons(AddonsEffect::POP); }, ClipType::ADDONS, "addon2"},
    };
    return calls;
}

TEST_F(SoundEngineTest, SoundCallsPlayTheirClipOnlyWhileSoundIsOn) {
    SoundEngine& engine = Build();
    for (const SoundCall& c : SoundCalls()) {
        SCOPED_TRACE(c.name);
        engine.stopClip(c.category);
        engine.setSound(false);
        c.call(engine);
        EXPECT_EQ(Playing(engine, c.category), "(silent)");
        engine.setSound(true);
        c.call(engine);
        EXPECT_EQ(Playing(engine, c.category), c.clip);
        engine.getBank(c.category)->reinit();
    }
    EXPECT_TRUE(log.entries.empty()) << log.entries.front().line;
}

TEST_F(SoundEngineTest, SoundOffStopsNothingButStopClipStillStops) {
    SoundEngine& engine = Build();
    engine.playEffectLooped(GameplayLooped::SPRAY);
    engine.playMusic(MusicType::DEFAULT);
    engine.setSound(false);
    RunSeconds(2);
    EXPECT_EQ(Playing(engine, ClipType::GAMEPLAY_LOOPED), "loop0");
    engine.playMusic(MusicType::LEVEL1);  // music answers to its own switch
    EXPECT_EQ(Playing(engine, ClipType::MUSIC), "music1");
    engine.stopClip(ClipType::GAMEPLAY_LOOPED);
    EXPECT_EQ(Playing(engine, ClipType::GAMEPLAY_LOOPED), "(silent)");
}

TEST_F(SoundEngineTest, MusicOffSilencesMusicAndOnRestartsTheClipItHad) {
    SoundEngine& engine = Build();
    engine.playMusic(MusicType::LEVEL1);
    engine.setMusic(false);
    EXPECT_TRUE(engine.isMusicStopped());
    engine.playMusic(MusicType::DEFAULT);
    engine.resumeMusic();
    EXPECT_TRUE(engine.isMusicStopped());
    EXPECT_EQ(NameOf(SourceOf(engine, ClipType::MUSIC).clip), "music1");
    engine.setMusic(true);
    EXPECT_EQ(Playing(engine, ClipType::MUSIC), "music1");
}

TEST_F(SoundEngineTest, PausedMusicResumesWhereItWas) {
    SoundEngine& engine = Build();
    engine.playMusic(MusicType::DEFAULT);  // 30 s
    RunSeconds(20);
    engine.pauseMusic();
    EXPECT_FALSE(engine.hasMusicPlaying());
    RunSeconds(5);
    engine.resumeMusic();
    RunSeconds(9);
    EXPECT_TRUE(engine.hasMusicPlaying());
    RunSeconds(2);
    EXPECT_FALSE(engine.hasMusicPlaying()) << "the music started over instead of going on";
}

TEST_F(SoundEngineTest, PlayMusicResetsThePitch) {
    SoundEngine& engine = Build();
    engine.getBank(ClipType::MUSIC)->setPitch(1.5f);
    engine.playMusic(MusicType::DEFAULT);
    EXPECT_FLOAT_EQ(SourceOf(engine, ClipType::MUSIC).pitch(), 1.0f);
}

TEST_F(SoundEngineTest, SecondBankForACategoryStopsRegistration) {
    std::vector<SoundBankSetup> banks = {
        {ClipType::MUSIC, MakeClips("first", 1), false, false},
        {ClipType::ADDONS, MakeClips("addon", 3), false, false},
        {ClipType::MUSIC, MakeClips("second", 1), false, false},
        {ClipType::UI_EFFECT, MakeClips("ui", 2), false, false},
    };
    SoundEngine& engine = Build(banks);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].level, LogLevel::Error);
    EXPECT_NE(log.entries[0].line.find("MUSIC"), std::string::npos) << log.entries[0].line;
    log.Clear();

    engine.playMusic(MusicType::DEFAULT);
    EXPECT_EQ(Playing(engine, ClipType::MUSIC), "first0");
    engine.playAddons(AddonsEffect::POP);
    EXPECT_EQ(Playing(engine, ClipType::ADDONS), "addon2");
    EXPECT_TRUE(log.entries.empty());

    EXPECT_EQ(engine.getBank(ClipType::UI_EFFECT), nullptr);
}

TEST_F(SoundEngineTest, CategoryWithoutABankIsLoggedAndIgnored) {
    SoundEngine& engine = Build({{ClipType::ADDONS, MakeClips("addon", 3), false, false}});
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"playMusic", [&] { engine.playMusic(MusicType::DEFAULT); }},
        {"setMusic", [&] { engine.setMusic(true); }},
        {"pauseMusic", [&] { engine.pauseMusic(); }},
        {"resumeMusic", [&] { engine.resumeMusic(); }},
        {"hasMusicPlaying", [&] { EXPECT_FALSE(engine.hasMusicPlaying()); }},
        {"playUIClip", [&] { engine.playUIClip(UIClipType::CLICK); }},
        {"playEffectClip", [&] { engine.playEffectClip(); }},
        {"stopClip", [&] { engine.stopClip(ClipType::GAMEPLAY_LOOPED); }},
    };
    for (const auto& [name, call] : calls) {
        log.Clear();
        call();
        ASSERT_EQ(log.entries.size(), 1u) << name;
        EXPECT_EQ(log.entries[0].level, LogLevel::Error) << name;
        EXPECT_EQ(log.entries[0].line.rfind("No sound bank for ", 0), 0u) << log.entries[0].line;
    }
}

TEST_F(SoundEngineTest, InstanceIsTheEngineCreatedLastUntilItGoes) {
    SoundEngine& first = Build();
    EXPECT_EQ(SoundEngine::getInstance(), &first);
    SoundEngine& second = Build();
    EXPECT_EQ(SoundEngine::getInstance(), &second);
    scene.Destroy(first.node());
    scene.RunFrame(1 / 60.0f);
    EXPECT_EQ(SoundEngine::getInstance(), &second);
    scene.Destroy(second.node());
    scene.RunFrame(1 / 60.0f);
    EXPECT_EQ(SoundEngine::getInstance(), nullptr);
}

}  // namespace
}  // namespace chiselry
