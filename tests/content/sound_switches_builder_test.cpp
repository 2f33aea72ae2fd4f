/*
 * Builds the game interface and a sound engine in a 540 by 960 scene, hangs the two switches under
 * the counters, and works them with simulated pointer taps. A tap travels through the scene's
 * input over two frames, after which the tests read the engine's flags and the label texts. State
 * also runs the other way: a flag written straight to the engine has to show on its label after a
 * frame. Placement is judged by comparing rectangles measured in interface units from the root's
 * centre.
 */
#include "content/sound_switches_builder.h"

#include <gtest/gtest.h>

#include <string>

#include "content/interface_builder.h"
#include "content/sound_banks.h"
#include "platform/button.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/rect_transform.h"
#include "platform/scene.h"
#include "platform/text.h"
#include "sound/build_sound_engine.h"
#include "sound/sound_engine.h"

namespace chiselry {
namespace {

constexpr float kDt = 1 / 60.0f;

// The sound engine and interface of the workshop, with the switches where the workshop puts them.
class SoundSwitchesTest : public ::testing::Test {
protected:
    SoundSwitchesTest() {
        scene.screen() = {540, 960};
        Node& root = scene.CreateNode("Game");
        // The root sleeps until engine, interface and switches all exist, so nothing under it runs
        // half built.
        root.SetActive(false);
        engine = &BuildSoundEngine(root, StandardSoundBanks(CHISELRY_ASSETS_DIR));
        ui = BuildGameInterface(scene, &root);
        switches = BuildSoundSwitches(*ui.root->Find("Counters"), *engine);
        root.SetActive(true);
        scene.RunFrame(kDt);
    }
    void Tap(const Button& button) {
        const RectTransform& rect = *button.Get<RectTransform>();
        const Vec2 at = rect.root()->UIToScreen(rect.centreInRoot());
        scene.input().SetPointer(true, at);
        // Press and release get a frame each, so the scene runs once with the pointer down and
        // once with it up at the same spot.
        scene.RunFrame(kDt);
        scene.input().SetPointer(false, at);
        scene.RunFrame(kDt);
    }
    // Interface units from the root's centre: left, bottom, right, top.
    static Vec4 Bounds(const Node& node) {
        const RectTransform& r = *node.Get<RectTransform>();
        // The size is scaled into root units first: 100 wide at scale 0.5 around x = 200 spans 175
        // to 225.
        const Vec2 c = r.centreInRoot(), half = 0.5f * r.size * r.scaleInRoot();
        return {c.x - half.x, c.y - half.y, c.x + half.x, c.y + half.y};
    }
    // Strict comparisons let rectangles share an edge: one ending at x = 10 does not overlap one
    // starting there.
    static bool Overlap(const Vec4& a, const Vec4& b) { return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w; }

    // Declared before the scene, so the sink exists while the scene is built and is destroyed
    // after it.
    MemoryLogSink log;
    Scene scene;
    SoundEngine* engine = nullptr;
    GameInterface ui;
    SoundSwitches switches;
};

TEST_F(SoundSwitchesTest, TwoButtonsInTheTopCornersClearOfTheCountersAndTheLevel) {
    ASSERT_TRUE(switches.music && switches.sound);
    EXPECT_EQ(switches.musicLabel->text, "MUSIC");
    EXPECT_EQ(switches.soundLabel->text, "SOUND");
    const Vec4 music = Bounds(switches.music->node()), sound = Bounds(switches.sound->node());
    const Vec2 half = 0.5f * ui.root->Get<RectTransform>()->size;
    for (const Vec4& b : {music, sound}) {
        EXPECT_GT(b.x, -half.x);
        EXPECT_LT(b.z, half.x);
        // The top edge lies at half.y: in a root 1920 units high the button's own top must be
        // above 960 - 260 = 700.
        EXPECT_GT(b.w, half.y - 260) << "near the top edge";
        for (const char* other : {"Counters/Coins", "Counters/Diamonds", "Counters/Likes"})
            EXPECT_FALSE(Overlap(b, Bounds(*ui.root->Find(other)))) << other;
        EXPECT_FALSE(Overlap(b, Bounds(*ui.root->Find("LevelPanel/Panel"))));
    }
    EXPECT_LT(music.z, sound.x) << "music on the left";
    // Each is the button a tap at its centre finds.
    for (const Button* b : {switches.music.get(), switches.sound.get()}) {
        const RectTransform& rect = *b->Get<RectTransform>();
        EXPECT_EQ(FindButtonAt(scene, rect.root()->UIToScreen(rect.centreInRoot())), b);
    }
}

TEST_F(SoundSwitchesTest, ATapTurnsItsSwitchOverAndTheLabelSaysSo) {
    // Music has to be playing first, or the check that the tap stops it would pass for nothing.
    engine->PlayMusic(MusicType::Default);
    ASSERT_TRUE(engine->HasMusicPlaying());

    Tap(*switches.music);
    EXPECT_FALSE(engine->GetMusic());
    EXPECT_FALSE(engine->HasMusicPlaying()) << "the music stops at once";
    EXPECT_TRUE(engine->GetSound()) << "the other switch stays";
    EXPECT_EQ(switches.musicLabel->text, "MUSIC OFF");
    Tap(*switches.music);
    EXPECT_TRUE(engine->GetMusic());
    EXPECT_TRUE(engine->HasMusicPlaying());
    EXPECT_EQ(switches.musicLabel->text, "MUSIC");

    Tap(*switches.sound);
    EXPECT_FALSE(engine->GetSound());
    EXPECT_TRUE(engine->GetMusic());
    EXPECT_EQ(switches.soundLabel->text, "SOUND OFF");
    Tap(*switches.sound);
    EXPECT_TRUE(engine->GetSound());
    EXPECT_EQ(switches.soundLabel->text, "SOUND");
    for (const MemoryLogSink::Entry& e : log.entries) EXPECT_EQ(e.level, LogLevel::Info) << e.line;
}

TEST_F(SoundSwitchesTest, ASwitchSetElsewhereShowsOnTheNextFrame) {
    struct Case {
        bool music;
        const char* off;
    };
    for (const Case c : {Case{true, "MUSIC OFF"}, Case{false, "SOUND OFF"}}) {
        SCOPED_TRACE(c.off);
        (c.music ? engine->playingMusic : engine->playingSound) = false;  // as the command line does
        scene.RunFrame(kDt);
        EXPECT_EQ((c.music ? switches.musicLabel : switches.soundLabel)->text, c.off);
        // The tap also puts the flag back, so the second case starts with both switches on.
        Tap(c.music ? *switches.music : *switches.sound);
        EXPECT_TRUE(c.music ? engine->GetMusic() : engine->GetSound()) << "and a tap turns it back on";
    }
}

}  // namespace
}  // namespace chiselry
