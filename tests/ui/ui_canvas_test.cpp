/*
 * Drives canvases through showing, hiding, shifting and a timed hide, and checks their events,
 * their elements' states and whether their nodes are active. The scene's root is inactive while a
 * test adds canvases and sets fields, and Start() activates it, so values that activation reads
 * must be set before that call. Time moves on only when a test runs frames of 1/60 s, so waits are
 * checked shortly before and shortly after they end.
 */
#include "ui/ui_canvas.h"

#include <gtest/gtest.h>

#include "ui/ui_test_scene.h"

namespace chiselry {
namespace {

using Mode = ShowCanvasMode;
using State = UIElement::State;
using Strings = std::vector<std::string>;

class UICanvasTest : public ::testing::Test {
protected:
    uitest::UIScene ui;
    UIMasterCanvas& master = ui.AddMaster();
};

TEST_F(UICanvasTest, EmptyCanvasShowsAndHidesWithinTheFrame) {
    UICanvas& a = ui.AddCanvas("A", Mode::SingleSync);
    ui.Start();
    EXPECT_FALSE(a.node().activeSelf());
    a.Show();
    EXPECT_TRUE(a.node().activeSelf());
    EXPECT_TRUE(a.isVisible());
    a.Hide();
    EXPECT_FALSE(a.isVisible());
    EXPECT_FALSE(a.node().activeSelf());
    EXPECT_EQ(ui.events, (Strings{"A in start", "A in end", "A out start", "A out end"}));
}

TEST_F(UICanvasTest, ShowAndHideEndWhenEveryElementArrives) {
    UICanvas& a = ui.AddCanvas("A", Mode::SingleSync);
    UIElement& fast = ui.AddElement(a.node(), "fast");
    UIElement& slow = ui.AddElement(a.node(), "slow", 0.5f);
    ui.Start();
    a.Show();
    EXPECT_EQ(fast.elementState, State::Idle);
    EXPECT_EQ(slow.elementState, State::AnimatingIn);
    // 0.45 s is 27 frames, short of the slow element's 30; the next 0.1 s makes it 33. The fast
    // element has been Idle since Show(), so the end event waits for the last arrival.
    ui.Seconds(0.45f);
    EXPECT_EQ(ui.Count("A in end"), 0);
    ui.Seconds(0.1f);
    EXPECT_EQ(ui.Count("A in end"), 1);

    a.Hide();
    ui.Seconds(0.45f);
    EXPECT_EQ(ui.Count("A out end"), 0);
    // The node must stay active while its element still slides out, since deactivation ends
    // routines; it goes inactive with the end event.
    EXPECT_TRUE(a.node().activeSelf());
    ui.Seconds(0.1f);
    EXPECT_EQ(ui.Count("A out end"), 1);
    EXPECT_FALSE(a.node().activeSelf());
}

TEST_F(UICanvasTest, AHideOnStartElementIsBroughtInOnlyWithBringInOnIn) {
    for (const bool bringIn : {false, true}) {
        uitest::UIScene s;
        s.AddMaster();
        UICanvas& a = s.AddCanvas("A", Mode::Additive);
        UIElement& e = s.AddElement(a.node(), "e");
        e.hideOnStart = true;
        e.bringInOnIn = bringIn;
        s.Start();
        a.Show();
        s.Seconds(2);
        EXPECT_EQ(e.elementState, bringIn ? State::Idle : State::Hidden) << bringIn;
        // An element left Hidden does not reach Idle, so the canvas is still waiting after 120
        // frames and its end event has not fired.
        EXPECT_EQ(s.Count("A in end"), bringIn ? 1 : 0) << bringIn;
    }
}

TEST_F(UICanvasTest, HidingWhatIsHiddenStartsNothingAndEndsAtOnce) {
    UICanvas& a = ui.AddCanvas("A", Mode::Additive);
    a.deactivateOnStart = false;
    UIElement& e = ui.AddElement(a.node(), "e", 0.5f);
    e.hideOnStart = true;
    ui.Start();
    a.Hide();
    // Starting the element's 0.5 s out animation would put 30 frames between these two events;
    // both are here before a single frame has run.
    EXPECT_EQ(ui.events, (Strings{"A out start", "A out end"}));
    EXPECT_EQ(ui.scene.routines().running(), 0);
}

TEST_F(UICanvasTest, ValidationTakesTheActiveElementsOnceAndHandsThemTheMasterCanvas) {
    UICanvas& a = ui.AddCanvas("A", Mode::Additive);
    UIElement& onCanvas = a.node().Add<UIElement>();
    UIElement& child = ui.AddElement(a.node(), "child");
    Node& off = ui.AddRect(a.node(), "off");
    off.SetActive(false);
    UIElement& late = ui.AddElement(off, "late");
    ui.Start();
    EXPECT_EQ(a.elements(), nullptr);  // not validated until first shown
    EXPECT_TRUE(a.CheckAllElementsReachedDesiredState(State::Hidden));
    a.Show();
    // Activated after the first Show() has taken the list. The second Show() does not collect
    // again, so late gets no master canvas and its state stays Unknown.
    off.SetActive(true);
    a.Hide();
    a.Show();
    EXPECT_EQ(ui.log.Count("Validating elemes"), 1);
    ASSERT_NE(a.elements(), nullptr);
    EXPECT_EQ(*a.elements(), (std::vector<Ref<UIElement>>{&onCanvas, &child}));
    EXPECT_TRUE(onCanvas.masterCanvas == &master);
    EXPECT_TRUE(child.masterCanvas == &master);
    EXPECT_FALSE(late.masterCanvas);
    EXPECT_EQ(late.elementState, State::Unknown);
}

TEST_F(UICanvasTest, ACanvasWithoutMasterCanvasSaysSoAndCannotBeShown) {
    Node& loose = ui.scene.CreateNode("loose");
    // Inactive while its components are added, so that activation finds both the canvas and its
    // element; outside the root, no master canvas registers it.
    loose.SetActive(false);
    loose.Add<RectTransform>();
    UICanvas& c = loose.Add<UICanvas>();
    UIElement& e = ui.AddElement(loose, "e");
    loose.SetActive(true);
    EXPECT_TRUE(ui.log.Contains("Master Canvas is not specified!"));
    // The list exists before any Show() here, because activation without a master canvas has
    // already validated the elements.
    EXPECT_EQ(c.elements()->size(), 1u);
    EXPECT_FALSE(e.masterCanvas);
    c.Show();
    c.Hide();
    EXPECT_FALSE(c.isVisible());
    EXPECT_EQ(e.elementState, State::Unknown);
    EXPECT_EQ(ui.errors(), 3);
}

TEST_F(UICanvasTest, RelatedScreensComeAndGoWithTheirCanvasOnlyWhenNeeded) {
    UICanvas& a = ui.AddCanvas("A", Mode::SingleSync);
    UICanvas& r = ui.AddCanvas("R", Mode::Additive);
    a.relatedScreens = {&r};
    ui.Start();
    a.Show();
    EXPECT_TRUE(r.isVisible());
    a.Hide();
    EXPECT_FALSE(r.isVisible());
    EXPECT_FALSE(r.node().activeSelf());

    r.Show();  // already visible when A comes: not shown again
    a.Show();
    EXPECT_EQ(ui.Count("R in start"), 2);
    r.Hide();  // already hidden when A goes: not hidden again
    a.Hide();
    EXPECT_EQ(ui.Count("R out start"), 2);
}

TEST_F(UICanvasTest, RelatedScreensAreShownByNameThroughTheirOwnMode) {
    UICanvas& a = ui.AddCanvas("A", Mode::SingleSync);
    UICanvas& first = ui.AddCanvas("Twin", Mode::SingleSync);
    UICanvas& second = ui.AddCanvas("Twin", Mode::SingleSync);
    // Lends only its name: the lookup takes the first registered Twin, although second is the one
    // listed.
    a.relatedScreens = {&second};
    ui.events.clear();
    ui.Start();
    a.Show();
    // The first canvas of that name comes, and its single mode takes down the canvas that brought it,
    // whose own Show then finishes too.
    EXPECT_EQ(ui.events, (Strings{"A in start", "A out start", "A out end", "Twin in start", "Twin in end", "A in end"}));
    EXPECT_TRUE(first.isVisible());
    EXPECT_FALSE(second.isVisible());
    EXPECT_FALSE(a.node().activeSelf());
}

TEST_F(UICanvasTest, ShiftMovesTheCanvasItsRestPositionAndItsRelatedScreens) {
    UICanvas& a = ui.AddCanvas("A", Mode::Additive);
    UIElement& e = a.node().Add<UIElement>();
    UICanvas& r = ui.AddCanvas("R", Mode::Additive);
    a.relatedScreens = {&r};
    ui.Start();
    a.Show();
    // Shifts add up along y: 50 and then -20 leave 30. The rest position has to follow the canvas,
    // or the element's next slide would end at the old place.
    a.Shift(50, 0, true);
    a.Shift(-20, 0, true);
    EXPECT_EQ(a.Get<RectTransform>()->anchoredPosition, Vec2(0, 30));
    EXPECT_EQ(e.initialAnchoredPosition, Vec2(0, 30));
    EXPECT_EQ(r.Get<RectTransform>()->anchoredPosition, Vec2(0, 30));
    EXPECT_EQ(ui.log.Count("SHIFTING A"), 2);
    EXPECT_EQ(ui.log.Count("SHIFTING R"), 2);

    // The rest position jumps to 30 + 100 = 130 at once, while the canvas gets there over time;
    // 0.6 s is 36 frames, past the shift's 30.
    a.Shift(100, 0.5f, false);
    EXPECT_EQ(a.Get<RectTransform>()->anchoredPosition, Vec2(0, 30));
    EXPECT_EQ(e.initialAnchoredPosition, Vec2(0, 130));
    ui.Seconds(0.6f);
    EXPECT_EQ(a.Get<RectTransform>()->anchoredPosition, Vec2(0, 130));
    EXPECT_EQ(r.Get<RectTransform>()->anchoredPosition, Vec2(0, 130));
}

TEST_F(UICanvasTest, ShiftStopsAtRelatedScreensThatLeadBack) {
    UICanvas& a = ui.AddCanvas("A", Mode::Additive);
    UICanvas& b = ui.AddCanvas("B", Mode::Additive);
    a.relatedScreens = {&b};
    b.relatedScreens = {&a};
    ui.Start();
    a.Shift(10, 0, true);
    // 10 and not 20: where B leads back to A the shift stops with an error, so each canvas has
    // moved once.
    EXPECT_EQ(a.Get<RectTransform>()->anchoredPosition, Vec2(0, 10));
    EXPECT_EQ(b.Get<RectTransform>()->anchoredPosition, Vec2(0, 10));
    EXPECT_EQ(ui.errors(), 1);
}

struct ShowCycle {
    const char* name;
    Mode first;
    Mode second;
    bool sameName;  // the related screen bears the first canvas's name, so showing it finds the first
};

class RelatedShowCycleTest : public ::testing::TestWithParam<ShowCycle> {};

// Related screens that lead back are refused with an error instead of showing each other without end.
TEST_P(RelatedShowCycleTest, IsRefusedWithAnError) {
    const ShowCycle& cycle = GetParam();
    uitest::UIScene ui;
    ui.AddMaster();
    UICanvas& a = ui.AddCanvas("A", cycle.first);
    // With a shared name the loop shrinks to one canvas: A asks for its related screen by name and
    // finds itself, the first registered.
    UICanvas& b = ui.AddCanvas(cycle.sameName ? "A" : "B", cycle.second);
    a.relatedScreens = {&b};
    b.relatedScreens = {&a};
    ui.Start();
    a.Show();
    ui.Seconds(0.5f);
    EXPECT_EQ(ui.errors(), 1);
    EXPECT_TRUE(a.isVisible() || b.isVisible());
    a.Hide();
    b.Hide();
    ui.Seconds(0.5f);
    EXPECT_FALSE(a.isVisible() || b.isVisible());
}

// The lambda makes the name field part of the test's name, so names must be unique and hold no
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Cycles, RelatedShowCycleTest,
                         ::testing::Values(ShowCycle{"OwnNameAdditive", Mode::Additive, Mode::Additive, true},
                                           ShowCycle{"OwnNameSingleSync", Mode::SingleSync, Mode::SingleSync, true},
                                           ShowCycle{"TwoSingleSync", Mode::SingleSync, Mode::SingleSync, false},
                                           ShowCycle{"TwoSingleAsync", Mode::SingleAsync, Mode::SingleAsync, false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(UICanvasTest, ScheduledHideWaitsItsTime) {
    UICanvas& a = ui.AddCanvas("A", Mode::Additive);
    ui.Start();
    a.Show();
    // The routine runs on the canvas it will hide: after 27 frames the canvas is still up, and 33
    // are past the 30 it waits.
    a.StartRoutine(a.ScheduledHide(0.5f));
    ui.Seconds(0.45f);
    EXPECT_TRUE(a.isVisible());
    ui.Seconds(0.1f);
    EXPECT_FALSE(a.isVisible());
    EXPECT_FALSE(a.node().activeSelf());
}

}  // namespace
}  // namespace chiselry
