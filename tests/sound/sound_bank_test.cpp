/*
 * Checks how a sound bank chooses its next clip, in order, shuffled or by index, and how it pauses
 * and resumes. The fixture builds a bank on a node with its own audio source, and the tests read
 * the choice from the clip left on that source. Scripted random draws make shuffles predictable,
 * and running frames of 1/60 s moves playback on.
 */
#include "sound/sound_bank.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/scene.h"
#include "sound/clips.h"

namespace chiselry {
namespace {

using testing::MakeClips;
using testing::NameOf;

class SoundBankTest : public ::testing::Test {
protected:
    SoundBank& MakeBank(int clipCount, bool randomClips) {
        Node& node = scene.CreateNode("bank");
        AudioSource& source = node.Add<AudioSource>();
        SoundBank& bank = node.Add<SoundBank>();
        bank.clips = MakeClips("c", clipCount);
        bank.audSource = &source;
        bank.randomClips = randomClips;
        bank.type = ClipType::GameplayEffect;
        // Comes after the fields are set, so the bank is set up with its final clips, source and
        // shuffle flag.
        bank.Init();
        return bank;
    }
    // The clip each call put on the source.
    static std::vector<std::string> PlayInTurn(SoundBank& bank, int times) {
        std::vector<std::string> played;
        for (int i = 0; i < times; ++i) {
            // No frame runs between the calls: the turn moves with Play itself, not with the end
            // of a clip.
            bank.Play();
            played.push_back(NameOf(bank.audSource->clip));
        }
        return played;
    }

    Scene scene;
};

TEST_F(SoundBankTest, InOrderBankCyclesThroughItsClips) {
    SoundBank& bank = MakeBank(3, false);
    EXPECT_EQ(PlayInTurn(bank, 5), (std::vector<std::string>{"c0", "c1", "c2", "c0", "c1"}));
    EXPECT_TRUE(bank.isPlaying());
}

TEST_F(SoundBankTest, ShuffleDrawsFromTheClipsLeftAndReshufflesAfterEachPass) {
    // 1.0 must pick the last clip left, not one past it.
    scene.random().SetSequence({1.0f, 0.0f, 0.5f, 0.34f, 0.0f, 0.99f});
    // Three draws serve one pass. In the second, 0.34 of three clips left is 1.02, so c1; 0.0
    // takes c0 from c0 and c2; 0.99 gets the remaining c2. The sequence is set before the bank
    // exists, so it covers the first shuffle whenever that happens.
    SoundBank& bank = MakeBank(3, true);
    EXPECT_EQ(PlayInTurn(bank, 6), (std::vector<std::string>{"c2", "c0", "c1", "c1", "c0", "c2"}));
}

TEST_F(SoundBankTest, EveryShuffledPassPlaysEachClipOnce) {
    scene.random().Seed(7);
    SoundBank& bank = MakeBank(4, true);
    std::set<std::vector<std::string>> orders;
    for (int pass = 0; pass < 10; ++pass) {
        // Four plays on a bank of four clips make exactly one pass, so the loop stays aligned with
        // the reshuffles.
        const std::vector<std::string> played = PlayInTurn(bank, 4);
        EXPECT_EQ(std::set<std::string>(played.begin(), played.end()), (std::set<std::string>{"c0", "c1", "c2", "c3"}));
        orders.insert(played);
    }
    EXPECT_GT(orders.size(), 1u) << "every pass came in the same order";
}

TEST_F(SoundBankTest, PlayByIndexTakesTheClipAndMovesTheTurnToThatPosition) {
    scene.random().SetSequence({1.0f, 0.0f, 0.5f});  // play order c2, c0, c1 on every shuffle
    SoundBank& bank = MakeBank(3, true);
    bank.Play(2);
    EXPECT_EQ(NameOf(bank.audSource->clip), "c2");  // clip 2 of the clips
    // A turn left at position 0, or moved past position 2 into a new pass, would give c2 here; c1
    // rules out both.
    bank.Play();
    EXPECT_EQ(NameOf(bank.audSource->clip), "c1");  // position 2 of the play order
    bank.Play();
    EXPECT_EQ(NameOf(bank.audSource->clip), "c2");  // a new pass, from position 0
}

TEST_F(SoundBankTest, ClipIndexOutsideTheBankPlaysNothingAndKeepsTheTurn) {
    MemoryLogSink log;
    SoundBank& bank = MakeBank(3, false);
    bank.Play();  // c0; next in turn is c1
    // Without this, c0 would still be playing and the isPlaying checks below would say nothing
    // about the rejected calls.
    bank.Stop();
    // 3 is one past the last clip. -1 is not in the list: in the engine's PlayClip it asks for the
    // next clip in turn.
    for (int index : {3, -2}) {
        log.Clear();
        bank.Play(index);
        EXPECT_FALSE(bank.isPlaying()) << index;
        EXPECT_EQ(NameOf(bank.audSource->clip), "c0") << index;
        ASSERT_EQ(log.entries.size(), 1u) << index;
        EXPECT_EQ(log.entries[0].level, LogLevel::Error);
        EXPECT_NE(log.entries[0].line.find("GAMEPLAY_EFFECT"), std::string::npos) << log.entries[0].line;
    }
    bank.Play();
    EXPECT_EQ(NameOf(bank.audSource->clip), "c1");
}

TEST_F(SoundBankTest, EmptyBankPlaysNothingInTurn) {
    MemoryLogSink log;
    // The sink exists before the bank, so the single entry expected below covers setup, shuffling
    // no clips, and Play together.
    SoundBank& bank = MakeBank(0, true);
    bank.Play();
    EXPECT_FALSE(bank.isPlaying());
    EXPECT_EQ(log.entries.size(), 1u);
}

TEST_F(SoundBankTest, ResumeContinuesAPausedClipAndRestartsAStoppedOne) {
    SoundBank& bank = MakeBank(1, false);
    bank.audSource->clip = testing::MakeClip("long", 10.0f);
    bank.resume();  // nothing was paused: starts from the top
    for (int i = 0; i < 240; ++i) scene.RunFrame(1 / 60.0f);  // 4 s in
    bank.Pause();
    EXPECT_FALSE(bank.isPlaying());
    // Ten paused seconds, as long as the clip itself: if they counted, it would be over before the
    // checks below.
    for (int i = 0; i < 600; ++i) scene.RunFrame(1 / 60.0f);
    bank.resume();
    for (int i = 0; i < 300; ++i) scene.RunFrame(1 / 60.0f);
    EXPECT_TRUE(bank.isPlaying());
    // Had resume started from the top, the clip would be only 7 s in here and still playing.
    for (int i = 0; i < 120; ++i) scene.RunFrame(1 / 60.0f);  // 11 s of clip played: it went on from 4 s
    EXPECT_FALSE(bank.isPlaying());

    bank.Stop();
    bank.resume();
    // 9 s into a 10 s clip: still playing only if resume after Stop began at the top.
    for (int i = 0; i < 540; ++i) scene.RunFrame(1 / 60.0f);
    EXPECT_TRUE(bank.isPlaying());
}

}  // namespace
}  // namespace chiselry
