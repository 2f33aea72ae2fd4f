/*
 * Shows the result screen for a created or a sold piece and follows its text, its like icons and
 * its sounds over game time. The fixture joins a master canvas, a sound engine with one bank and
 * an audio device that only records what was started and when. A created piece waits a second and
 * then counts up its likes for two, with pops and sounds along the way; a sale shows its income at
 * once and stays silent.
 */
#include "screens/win_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/text.h"
#include "sound/build_sound_engine.h"
#include "sound/clips.h"
#include "sound/sound_engine.h"
#include "ui/ui_test_scene.h"

namespace chiselry {
namespace {

// Keeps the game time and clip of every sound started.
class RecordingAudioDevice final : public AudioDevice {
public:
    struct Played {
        float time;
        std::string clip;
    };
    // Counts up before returning, so the first voice is 1 and 0 is not handed out.
    AudioVoice CreateVoice() override { return ++voices_; }
    void ReleaseVoice(AudioVoice) override {}
    void Play(AudioVoice, const AudioClipRef& clip, bool, float, float) override {
        played.push_back({scene->time(), testing::NameOf(clip)});
    }
    void Stop(AudioVoice) override {}
    void Pause(AudioVoice) override {}
    void Resume(AudioVoice) override {}
    void SetPitch(AudioVoice, float) override {}
    void SetVolume(AudioVoice, float) override {}
    // Every voice reports that it is idle, so no sound ever counts as still running.
    bool IsPlaying(AudioVoice) const override { return false; }

    const Scene* scene = nullptr;
    std::vector<Played> played;

private:
    AudioVoice voices_ = 0;
};

// The result screen on a master canvas, with three like icons and a sound engine whose ADDONS bank has
// the clips addon0..addon2.
class WinScreenTest : public ::testing::Test {
protected:
    WinScreenTest() {
        // Play reads the time through this pointer, so it has to be set before a sound can start.
        audio.scene = &ui.scene;
        ui.scene.SetAudioDevice(&audio);
        const std::vector<SoundBankSetup> banks = {{ClipType::Addons, testing::MakeClips("addon", 3), false, false}};
        BuildSoundEngine(ui.scene.CreateNode("workshop"), banks);

        ui.AddMaster();
        Node& canvas = ui.AddRect(ui.root, "Win");
        win = &canvas.Add<WinScreen>();
        win->SetCanvasName("Win");
        win->objectName = &ui.AddRect(canvas, "name").Add<Text>();
        // The likes and icons hang under this node and the coins under the auction node, so
        // switching one of the two nodes hides its whole group.
        Node& done = ui.AddRect(canvas, "done");
        win->doneObject = &done;
        win->likes = &ui.AddRect(done, "likes").Add<Text>();
        for (int i = 0; i < 3; ++i) {
            Node& icon = ui.AddRect(done, "like" + std::to_string(i));
            // A scale other than 1 shows whether a pop returns to the icon's own size.
            icon.SetLocalScale(Vec3(2));
            win->likeObjs.emplace_back(&icon.Add<Punched>());
        }
        Node& sold = ui.AddRect(canvas, "auction");
        win->auctionObject = &sold;
        win->coins = &ui.AddRect(sold, "coins").Add<Text>();
        ui.Start();
    }
    [[nodiscard]] const std::string& likes() const { return win->likes->text; }
    [[nodiscard]] int shownLikes() const { return std::stoi(likes()); }

    RecordingAudioDevice audio;  // outlives the scene's audio sources
    uitest::UIScene ui;
    WinScreen* win = nullptr;
};

TEST_F(WinScreenTest, CreatedModelCountsItsLikesAfterASecondFastThenSlowing) {
    win->ShowCreated(1500, "Owl");
    ui.Frames(1);
    EXPECT_TRUE(win->isVisible());
    EXPECT_EQ(win->objectName->text, "Owl CREATED!");
    EXPECT_TRUE(win->likes->node().activeInHierarchy());
    EXPECT_FALSE(win->auctionObject->activeSelf());

    std::vector<int> shown;  // one sample per frame, 3.5 s
    bool popped = false;
    // shown[k] is read after k + 1 frames, so shown[59] falls at one second, where the count
    // begins, and shown[119] at two, halfway through it.
    for (int frame = 1; frame < 210; ++frame) {
        shown.push_back(shownLikes());
        // Checked in every frame because a pop is short and could fall between wider samples.
        for (const Ref<Punched>& icon : win->likeObjs) popped = popped || icon->IsPunching();
        ui.Frames(1);
    }
    // Stops two frames short of the full second and looks for a first value a few frames after it,
    // so the exact starting frame is left open.
    for (int frame = 0; frame < 58; ++frame) ASSERT_EQ(shown[static_cast<size_t>(frame)], 0) << "frame " << frame;
    EXPECT_GT(shown[62], 0);
    for (size_t i = 1; i < shown.size(); ++i) ASSERT_GE(shown[i], shown[i - 1]);
    // Out-quadratic: three quarters of the way after half the count, and the first half-second gains more
    // than the last.
    EXPECT_NEAR(shown[119], 1125, 40);
    EXPECT_GT(shown[89] - shown[59], shown[179] - shown[149]);
    EXPECT_EQ(shown.back(), 1500);
    EXPECT_EQ(win->GetCurrentLikes(), 1500);

    EXPECT_TRUE(popped);
    for (const Ref<Punched>& icon : win->likeObjs) {
        EXPECT_FALSE(icon->IsPunching());
        EXPECT_EQ(icon->node().localScale(), Vec3(2));
    }
}

TEST_F(WinScreenTest, SoldPieceShowsItsIncomeWithoutTheLikes) {
    win->ShowCreated(1500, "Owl");
    ui.Seconds(4);
    // The count and its sounds are over by now; clearing the record means that whatever it holds
    // later comes from the sale.
    audio.played.clear();
    win->ShowSold(320, "Owl");
    ui.Seconds(3);
    EXPECT_TRUE(win->isVisible());
    EXPECT_EQ(win->objectName->text, "Owl SOLD!");
    EXPECT_EQ(win->coins->text, "INCOME: 320");
    EXPECT_TRUE(win->coins->node().activeInHierarchy());
    EXPECT_FALSE(win->likes->node().activeInHierarchy());
    EXPECT_EQ(likes(), "1500");  // no count for a sale
    EXPECT_TRUE(audio.played.empty());
}

TEST_F(WinScreenTest, ShowingAgainRestartsTheCountFromZero) {
    win->ShowCreated(1500, "Owl");
    ui.Seconds(2);
    win->ShowCreated(40, "Fox");
    EXPECT_EQ(likes(), "0");
    // Still inside the new one-second wait. The first count was past its middle, so had it gone
    // on, the text would show far more than 0.
    ui.Seconds(0.5f);
    EXPECT_EQ(likes(), "0");  // the first count doesn't carry on
    ui.Seconds(3);
    EXPECT_EQ(likes(), "40");
    EXPECT_EQ(win->GetDestLikes(), 40);
}

TEST_F(WinScreenTest, CountingSoundNeverRepeatsWithinAFifthOfASecond) {
    win->ShowCreated(1500, "Owl");
    ui.Seconds(4);
    ASSERT_GE(audio.played.size(), 8u);
    // A count of 2 s with gaps above 0.2 s has room for one sound at the start and ten more at
    // most.
    EXPECT_LE(audio.played.size(), 11u);
    for (size_t i = 0; i < audio.played.size(); ++i) {
        EXPECT_EQ(audio.played[i].clip, "addon2");
        if (i > 0) {
            EXPECT_GT(audio.played[i].time - audio.played[i - 1].time, 0.2f);
        }
    }
}

TEST(PunchedTest, PopReturnsToItsOwnScaleAndIgnoresARequestWhilePopping) {
    Scene scene;
    Node& icon = scene.CreateNode("icon");
    icon.SetLocalScale(Vec3(0.5f));
    Punched& pop = icon.Add<Punched>();
    pop.Punch(1.1f, 0.2f);
    scene.RunFrame(0.05f);
    EXPECT_NE(icon.localScale(), Vec3(0.5f));
    pop.Punch(3, 1);  // dropped: it would keep the pop running for a second
    scene.RunFrame(0.05f);
    // Brings the total to 0.21 s, just past the 0.2 s of the first pop and well short of the
    // dropped one's second.
    scene.RunFrame(0.11f);
    EXPECT_FALSE(pop.IsPunching());
    EXPECT_EQ(icon.localScale(), Vec3(0.5f));
}

}  // namespace
}  // namespace chiselry
