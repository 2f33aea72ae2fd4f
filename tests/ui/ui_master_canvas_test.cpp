/*
 * Checks how the master canvas registers the canvases beneath it and what each show mode does to
 * those already up. Shown() and StartAndShowAll() first bring a set of canvases on screen and
 * clear the record, so a test then sees the events of its own calls alone. The order of those
 * events and the frames they fired in tell hiding one after another from hiding all at once.
 */
#include "ui/ui_master_canvas.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/audio.h"
#include "ui/ui_test_scene.h"

namespace chiselry {
namespace {

using Mode = ShowCanvasMode;
using Strings = std::vector<std::string>;

class UIMasterCanvasTest : public ::testing::Test {
protected:
    // An Additive canvas is shown, then takes the wanted mode, so several single-mode canvases can be shown.
    UICanvas& Shown(const std::string& name, Mode mode, float elementSeconds = 0) {
        UICanvas& c = ui.AddCanvas(name, Mode::Additive);
        ui.AddElement(c.node(), name + "-e", elementSeconds);
        pending.push_back({&c, mode});
        return c;
    }
    void StartAndShowAll() {
        ui.Start();
        for (auto& [canvas, mode] : pending) canvas->Show();
        ui.Seconds(1);
        // Set only after the canvases are up: with a single mode in place earlier, each Show()
        // would take down the ones before it.
        for (auto& [canvas, mode] : pending) canvas->showMode = mode;
        // Both lists are cleared together, because FrameOf() uses an event's position in one as
        // the index into the other.
        ui.events.clear();
        ui.eventFrames.clear();
    }

    uitest::UIScene ui;
    UIMasterCanvas& master = ui.AddMaster();
    std::vector<std::pair<UICanvas*, Mode>> pending;
};

TEST_F(UIMasterCanvasTest, RegistrationTakesEveryCanvasBeneathAndDeactivatesThoseThatStartHidden) {
    UICanvas& a = ui.AddCanvas("A", Mode::SingleSync);
    UICanvas& nested = ui.AddCanvas("Nested", Mode::Additive, &a.node());
    Node& off = ui.AddRect(ui.root, "off");
    off.SetActive(false);
    UICanvas& b = ui.AddCanvas("B", Mode::Additive, &off);
    b.deactivateOnStart = false;
    ui.Start();
    // Registration also reaches canvases below other canvases and below inactive nodes, and keeps
    // them in hierarchy order.
    EXPECT_EQ(master.canvases(), (std::vector<Ref<UICanvas>>{&a, &nested, &b}));
    for (UICanvas* c : {&a, &nested, &b}) EXPECT_TRUE(c->masterCanvas == &master) << c->CanvasName();
    EXPECT_FALSE(a.node().activeSelf());
    EXPECT_FALSE(nested.node().activeSelf());
    EXPECT_TRUE(b.node().activeSelf());
    EXPECT_EQ(master.FindVisibleCanvases(), (std::vector<Ref<UICanvas>>{&b}));  // under an inactive parent, still active
}

TEST_F(UIMasterCanvasTest, SingleSyncHidesTheShownSingleCanvasesOneAfterAnother) {
    UICanvas& a = Shown("A", Mode::SingleSync, 0.5f);
    UICanvas& b = Shown("B", Mode::SingleAsync, 0.5f);
    Shown("Add", Mode::Additive, 0.5f);
    Shown("Always", Mode::AlwaysVisible, 0.5f);
    UICanvas& c = ui.AddCanvas("C", Mode::SingleSync);
    StartAndShowAll();
    c.Show();
    // B has not begun to hide and C has not begun to come, because each step waits for the one
    // before.
    EXPECT_EQ(ui.events, (Strings{"A out start"}));
    ui.Seconds(2);
    EXPECT_EQ(ui.events, (Strings{"A out start", "A out end", "B out start", "B out end", "C in start", "C in end"}));
    // The 0.5 s slide takes 30 frames; one more or less is allowed for where the wait ends within
    // a frame.
    EXPECT_NEAR(ui.FrameOf("A out end") - ui.FrameOf("A out start"), 30, 1);
    EXPECT_EQ(ui.FrameOf("B out start"), ui.FrameOf("A out end"));
    EXPECT_EQ(ui.FrameOf("C in start"), ui.FrameOf("B out end"));
    EXPECT_FALSE(a.node().activeSelf());
    EXPECT_FALSE(b.node().activeSelf());
    EXPECT_EQ(master.FindVisibleCanvases().size(), 3u);  // Add, Always, C
}

TEST_F(UIMasterCanvasTest, SingleAsyncHidesAndShowsInTheSameFrame) {
    Shown("A", Mode::SingleSync, 0.5f);
    Shown("B", Mode::SingleSync, 0.5f);
    Shown("Add", Mode::Additive, 0.5f);
    UICanvas& c = ui.AddCanvas("C", Mode::SingleAsync);
    ui.AddElement(c.node(), "C-e", 0.5f);
    StartAndShowAll();
    c.Show();
    EXPECT_EQ(ui.events, (Strings{"A out start", "B out start", "C in start"}));
    ui.Seconds(1);
    EXPECT_EQ(ui.Count("A out end") + ui.Count("B out end") + ui.Count("C in end"), 3);
    EXPECT_EQ(ui.Count("Add out start"), 0);
}

TEST_F(UIMasterCanvasTest, AdditiveLeavesTheOthersAloneAndShowingItAgainReplaysIt) {
    UICanvas& a = Shown("A", Mode::SingleSync, 0.5f);
    UICanvas& add = ui.AddCanvas("Add", Mode::Additive);
    UIElement& e = ui.AddElement(add.node(), "e", 0.5f);
    StartAndShowAll();
    add.Show();
    ui.Seconds(1);
    // The element is already Idle, yet it starts its in animation again, and no out event comes
    // between.
    add.Show();
    EXPECT_EQ(e.elementState, UIElement::State::AnimatingIn);
    ui.Seconds(1);
    EXPECT_EQ(ui.events, (Strings{"Add in start", "Add in end", "Add in start", "Add in end"}));
    EXPECT_TRUE(a.isVisible());
}

TEST_F(UIMasterCanvasTest, ASingleCanvasShownWhileShownHidesFirst) {
    UICanvas& a = Shown("A", Mode::SingleSync, 0.5f);
    StartAndShowAll();
    // The canvas is itself among the visible single canvases, so it goes out for 30 frames and
    // then comes in for 30, well within the 120 that are run.
    a.Show();
    ui.Seconds(2);
    EXPECT_EQ(ui.events, (Strings{"A out start", "A out end", "A in start", "A in end"}));
    EXPECT_TRUE(a.node().activeSelf());
}

TEST_F(UIMasterCanvasTest, HideAllTakesDownAlwaysVisibleToo) {
    UICanvas& always = Shown("Always", Mode::AlwaysVisible);
    UICanvas& a = Shown("A", Mode::SingleSync);
    StartAndShowAll();
    // The elements have no animations, so both canvases are down when the call returns, without a
    // frame being run.
    master.HideAll();
    EXPECT_FALSE(always.node().activeSelf());
    EXPECT_FALSE(a.node().activeSelf());
    EXPECT_TRUE(master.FindVisibleCanvases().empty());
}

TEST_F(UIMasterCanvasTest, ACanvasThatStaysActiveIsHiddenAgainByEverySingleShow) {
    UICanvas& stays = Shown("Stays", Mode::SingleSync);
    // Has to be set before activation. The node then stays active after hiding, and since active
    // nodes count as visible, b.Show() and c.Show() each hide it again, which makes two of both
    // events.
    stays.deactivateOnStart = false;
    UICanvas& b = ui.AddCanvas("B", Mode::SingleSync);
    UICanvas& c = ui.AddCanvas("C", Mode::SingleSync);
    StartAndShowAll();
    b.Show();
    c.Show();
    EXPECT_TRUE(stays.node().activeSelf());
    EXPECT_EQ(ui.Count("Stays out start"), 2);
    EXPECT_EQ(ui.Count("Stays out end"), 2);
}

TEST_F(UIMasterCanvasTest, ShowByNameTakesTheFirstRegisteredOrSaysItFoundNone) {
    UICanvas& first = ui.AddCanvas("Twin", Mode::Additive);
    UICanvas& second = ui.AddCanvas("Twin", Mode::Additive);
    ui.Start();
    master.Show("Twin");
    EXPECT_TRUE(first.isVisible());
    EXPECT_FALSE(second.isVisible());
    // The lookup is case-sensitive, so the lower-case name finds neither canvas.
    master.Show("twin");
    EXPECT_TRUE(ui.log.Contains("Couldn't find canvas by name: twin"));
    EXPECT_FALSE(second.isVisible());
}

TEST_F(UIMasterCanvasTest, AModeOutsideTheKnownOnesShowsNothingAndSaysNothing) {
    UICanvas& odd = ui.AddCanvas("Odd", static_cast<Mode>(7));
    ui.Start();
    odd.Show();
    // Two frames give a show that was merely delayed the time to appear.
    ui.Frames(2);
    EXPECT_FALSE(odd.node().activeSelf());
    EXPECT_TRUE(ui.events.empty());
    EXPECT_EQ(ui.errors(), 0);
}

TEST_F(UIMasterCanvasTest, PlayAudioClipNeedsAnAudioSource) {
    ui.Start();
    auto clip = std::make_shared<AudioClip>();
    clip->length = 0.2f;
    master.PlayAudioClip(clip);
    EXPECT_TRUE(ui.log.Contains("Audio Source component is not specified! Cannot play audio clip."));

    AudioSource& source = ui.root.Add<AudioSource>();
    // Switched on beforehand so that the check below proves that playing a clip turns looping off.
    source.loop = true;
    master.SetAudioSource(&source);
    master.PlayAudioClip(clip);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FALSE(source.loop);
    EXPECT_EQ(source.clip, clip);
}

}  // namespace
}  // namespace chiselry
