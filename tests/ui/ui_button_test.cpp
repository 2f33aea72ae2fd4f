/*
 * Clicks a button on a shown canvas and checks when its listeners run, how its scale moves and
 * what state it is left in. ButtonScene builds the scene and logs the frame number of every click
 * that reaches the listener. Options are set in its constructor, before Show starts the scene, and
 * time then moves only through ui.Frames and ui.Seconds. Click acts at once in the current frame,
 * while Tap goes through the pointer and takes two.
 */
#include "ui/ui_button.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/button.h"
#include "ui/ui_test_scene.h"

namespace chiselry {
namespace {

using State = UIElement::State;

// A shown screen holding one button; its listener records the frames it ran in.
struct ButtonScene {
    explicit ButtonScene(bool scaleAnimation = false, bool pulsing = false) {
        Node& n = ui.AddRect(canvas.node(), "button", {100, 200});
        n.Get<RectTransform>()->size = {200, 100};
        n.Add<Button>();
        button = &n.Add<UIButton>();
        b().onClick.AddListener([this] { clicks.push_back(frame()); });
        if (scaleAnimation) b().onClickAnimation = UIButton::OnClickAnimationType::Scale;
        if (pulsing) {
            b().enableIdleAnimation = true;
            b().idleAnimation = UIElement::IdleAnimationType::Pulsing;
        }
    }
    UIButton& b() { return *button; }
    void Show() {
        ui.Start();
        canvas.Show();
    }
    void Click() { b().Get<Button>()->Click(); }
    // A press and release over the button through the pointer; the click lands in the release frame.
    void Tap() {
        // The point is the button's own position in UI units, turned into the screen coordinates
        // the pointer uses.
        const Vec2 at = ui.root.Get<UIRoot>()->UIToScreen({100, 200});
        ui.scene.input().SetPointer(true, at);
        // Press and release each need a frame of their own; set back to back, the press would be
        // overwritten before any frame saw it.
        ui.Frames(1);
        ui.scene.input().SetPointer(false, at);
        ui.Frames(1);
    }
    [[nodiscard]] Vec3 scale() { return b().node().localScale(); }
    [[nodiscard]] uint64_t frame() const { return ui.scene.clock().frameCount; }
    [[nodiscard]] int routines() { return ui.scene.routines().running(); }

    // Members are initialised in this order, and master and canvas are made by ui, so ui has to
    // stay first.
    uitest::UIScene ui;
    UIMasterCanvas& master = ui.AddMaster();
    UICanvas& canvas = ui.AddCanvas("Screen", ShowCanvasMode::Additive);
    UIButton* button = nullptr;
    std::vector<uint64_t> clicks;
};

TEST(UIButtonTest, WithoutAnimationTheListenersRunInTheClickFrameAndOnlyOnce) {
    ButtonScene s;
    s.Show();
    s.b().node().SetActive(false);
    s.b().node().SetActive(true);  // hooked once, whatever the activations
    // A state a plain click has no reason to set, so the last check shows that the click left it
    // alone.
    s.b().elementState = State::AnimatingIn;
    s.Tap();
    EXPECT_EQ(s.clicks, (std::vector<uint64_t>{s.frame()}));
    EXPECT_EQ(s.b().elementState, State::AnimatingIn);
}

TEST(UIButtonTest, ThePressShrinksAndComesBackBeforeTheListenersRun) {
    ButtonScene s(true);
    // Set before Show, so 2 is the scale the press returns to. A scale set after Show is not taken
    // up as rest, as a later test shows.
    s.b().node().SetLocalScale({2, 2, 2});
    s.Show();
    s.b().elementState = State::Hidden;
    s.Click();
    const uint64_t clicked = s.frame();
    s.ui.Seconds(0.15f);
    // Near its smallest, the button is at about 0.8 of its rest scale: 2 * 0.8 = 1.6.
    EXPECT_NEAR(s.scale().x, 1.6f, 0.05f);
    EXPECT_TRUE(s.clicks.empty());
    s.ui.Seconds(0.2f);
    ASSERT_EQ(s.clicks.size(), 1u);
    EXPECT_NEAR(static_cast<double>(s.clicks[0] - clicked), 18, 2);
    EXPECT_EQ(s.scale(), Vec3(2));
    EXPECT_EQ(s.b().elementState, State::Idle);
}

TEST(UIButtonTest, ASecondClickCutsTheFirstShort) {
    for (const bool pulsing : {false, true}) {
        ButtonScene s(true, pulsing);
        s.Show();
        s.Click();
        s.ui.Seconds(0.1f);
        const float partly = s.scale().x;
        EXPECT_LT(partly, 0.99f) << pulsing;
        s.Click();
        // The wait is counted from here. The first click's listeners never run, so one click is
        // logged in all, 16 to 20 frames after this one.
        const uint64_t second = s.frame();
        // An idling button is put back to rest before the second press; a plain one presses on from there.
        EXPECT_EQ(s.scale().x, pulsing ? 1.0f : partly) << pulsing;
        s.ui.Seconds(1);
        ASSERT_EQ(s.clicks.size(), 1u) << pulsing;
        EXPECT_NEAR(static_cast<double>(s.clicks[0] - second), 18, 2) << pulsing;
    }
}

TEST(UIButtonTest, ThePressAlwaysReturnsToTheRestScale) {
    ButtonScene s(true);
    s.Show();
    // Changed after Show, when the rest scale of 1 is already settled, so the press ends at 1 and
    // not at 3.
    s.b().node().SetLocalScale({3, 3, 3});
    s.Click();
    s.ui.Seconds(0.4f);
    EXPECT_EQ(s.scale(), Vec3(1));
}

TEST(UIButtonTest, AnIdlingButtonStopsIdlingForThePressAndIdlesAgainAfter) {
    ButtonScene s(true, true);
    s.Show();
    s.ui.Seconds(1);
    EXPECT_EQ(s.routines(), 1);  // the pulse
    s.Click();
    // The count is 1 before and after the click, so it shows that the press replaced the pulse and
    // did not join it. The scale of exactly 1 shows that the pulse's partial scale was undone.
    EXPECT_EQ(s.routines(), 1);  // the press, the pulse stopped
    EXPECT_EQ(s.scale(), Vec3(1));
    s.ui.Seconds(0.4f);
    EXPECT_EQ(s.clicks.size(), 1u);
    // The press has ended by now, so the one routine left is the pulse started again.
    EXPECT_EQ(s.routines(), 1);
    EXPECT_EQ(s.b().elementState, State::Idle);
}

TEST(UIButtonTest, AMissingSoundPathNeverStopsTheClick) {
    ButtonScene s;
    auto clip = std::make_shared<AudioClip>();
    clip->length = 0.2f;
    s.b().onClickAudioClip = clip;
    s.Show();
    s.Click();
    EXPECT_TRUE(s.ui.log.Contains("Audio Source component is not specified! Cannot play audio clip."));

    AudioSource& source = s.ui.root.Add<AudioSource>();
    // With a source on the master canvas, the same clip now plays.
    s.master.SetAudioSource(&source);
    s.Click();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.clip, clip);

    s.b().masterCanvas = nullptr;  // a button outside any registered canvas
    s.Click();
    // All three clicks reach the listener, though two errors were logged: a sound that cannot play
    // costs a message and not the click.
    EXPECT_EQ(s.clicks.size(), 3u);
    EXPECT_EQ(s.ui.errors(), 2);
}

}  // namespace
}  // namespace chiselry
