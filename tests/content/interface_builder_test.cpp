/*
 * Builds the game interface into an otherwise bare scene and checks it by what a player would see:
 * which panels are up, where they lie and which button a tap reaches. Tests drive the screens
 * through the GUI controller and through pointer taps, then let frames run before judging the
 * outcome, since panels, presses and bids take time to animate. Most tests share the fixture's
 * scene and must call Build before touching the interface; the aimer test makes a scene of its own
 * for each screen shape. Several tests end by requiring that nothing was logged as an error along
 * the way.
 */
#include "content/interface_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "auction/auction_screen.h"
#include "screens/likes_producer.h"
#include "auction/price_bubble.h"
#include "platform/button.h"
#include "platform/image.h"
#include "platform/log.h"
#include "platform/rect_transform.h"
#include "platform/scene.h"
#include "platform/text.h"
#include "screens/aimer.h"
#include "screens/finger.h"
#include "screens/gui_controller.h"
#include "screens/hints_canvas.h"
#include "screens/progress_bar.h"
#include "screens/in_game_screen.h"
#include "screens/league.h"
#include "screens/rank_screen.h"
#include "screens/rank_table.h"
#include "screens/tools_bar.h"
#include "screens/win_screen.h"
#include "ui/ui_button.h"
#include "ui/ui_canvas.h"

namespace chiselry {
namespace {

constexpr float kDt = 1 / 60.0f;

class InterfaceBuilderTest : public ::testing::Test {
protected:
    // The screen size is set before the interface is built, and one frame runs afterwards, so a
    // test starts from an interface that has already been through a frame. The default is 1080 by
    // 1920; placement tests pass the taller 1080 by 2340.
    void Build(int width = 1080, int height = 1920) {
        scene.screen() = {width, height};
        ui = BuildGameInterface(scene);
        gui = ui.gui.get();
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.RunFrame(kDt);
    }
    // Rounds to whole frames: 0.5 s is 30 frames and 0.05 s is 3. Plain truncation could lose a
    // frame, because the division by an inexact 1/60 may land just under a whole number.
    void Seconds(float s) { Frames(static_cast<int>(std::lround(s / kDt))); }
    // Both conditions are needed: a canvas may be flagged visible while its node or a parent of it
    // is switched off.
    [[nodiscard]] static bool Shown(const UICanvas& c) { return c.visible && c.node().activeInHierarchy(); }
    // A tap at the centre of a rectangle, through the pointer.
    void Tap(const RectTransform& rect) {
        // The press and the release fall on separate frames, so the scene sees the pointer down
        // before it sees it up. Only these two frames pass; a caller that waits for the button's
        // listeners has to run the press animation itself.
        const Vec2 at = rect.root()->UIToScreen(rect.centreInRoot());
        scene.input().SetPointer(true, at);
        Frames(1);
        scene.input().SetPointer(false, at);
        Frames(1);
    }

    // Members are destroyed in reverse order, so the log outlives the scene and the interface
    // references go before the scene does. The raw controller pointer stays null until Build sets
    // it.
    MemoryLogSink log;
    Scene scene;
    GameInterface ui;
    GUIController* gui = nullptr;
};

TEST_F(InterfaceBuilderTest, EveryPieceIsWiredAndOnlyTheHudHoldersStartShown) {
    Build();
    for (bool wired : {bool(ui.root), bool(ui.inGame), bool(ui.nextButton), bool(ui.hints), bool(ui.aimer),
                       bool(ui.coins), bool(ui.diamonds), bool(ui.likes), bool(ui.likesStream), bool(ui.winScreen),
                       bool(ui.photo), bool(ui.auctionButton), bool(ui.nextLevelButton), bool(ui.auctionScreen),
                       bool(ui.fade), bool(ui.leagueButton), bool(ui.league), bool(ui.leagueCloseButton),
                       bool(ui.root->Get<RectTransform>())})
        EXPECT_TRUE(wired);
    const InGameScreen& screen = *ui.inGame;
    for (const Ref<UICanvas>& panel : {screen.progressScreen, screen.nextScreen, screen.gameplayIndicator, screen.levelPanel})
        EXPECT_TRUE(panel && panel->masterCanvas == gui);
    EXPECT_EQ(screen.toolsBar->listTwoTools.size(), 2u);
    EXPECT_EQ(screen.toolsBar->listThreeTools.size(), 3u);
    ASSERT_EQ(ui.hints->gameplayHints.size(), 4u);
    for (const Ref<UICanvas>& hint : ui.hints->gameplayHints) {
        ASSERT_TRUE(hint);
        const Text* line = hint->node().GetInChildren<Text>(true);
        ASSERT_NE(line, nullptr);
        EXPECT_FALSE(line->text.empty());
    }
    EXPECT_GE(ui.hints->finger->pathPoses.size(), 2u);
    EXPECT_FALSE(ui.likesStream->flowed.empty());

    // Gathers the canvases whose own node is switched on. The comparison below is of vectors, so
    // it fixes the order as well: Counters comes before Hints in the controller's list.
    std::vector<std::string> shown;
    for (const Ref<UICanvas>& c : gui->canvases()) {
        EXPECT_TRUE(c->masterCanvas == gui) << c->CanvasName();
        if (c->node().activeSelf()) shown.push_back(c->CanvasName());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Counters", "Hints"}));
    for (const auto& entry : log.entries) EXPECT_NE(entry.level, LogLevel::Error) << entry.line;
}

TEST_F(InterfaceBuilderTest, ALevelRunsThroughTheRealInterface) {
    Build();
    bool confirmed = false;
    ui.nextButton->onClick.AddListener([&] { confirmed = true; });
    InGameScreen& screen = *ui.inGame;

    // The hint and the tools come from separate calls, so a sculpting hint can stand beside
    // painting's bar of three tools. Spraying, at the end of this test, brings up the bar of two.
    ui.hints->ShowGameplayHint(GameplayType::Sculpting);
    gui->ShowInGameScreen(GameplayType::Painting, 1);
    screen.progressScreen->Show();
    Seconds(0.5f);
    EXPECT_TRUE(Shown(screen));
    EXPECT_TRUE(Shown(*screen.levelPanel));
    EXPECT_EQ(screen.levelText->text, "LEVEL 1");
    EXPECT_TRUE(screen.toolsBar->threeToolsBar->activeInHierarchy());
    EXPECT_TRUE(screen.toolsBar->listThreeTools[0]->activeInHierarchy());
    EXPECT_TRUE(Shown(*ui.hints->gameplayHints[0]));
    EXPECT_TRUE(ui.hints->finger->node().activeInHierarchy());  // shown along with the hint
    EXPECT_TRUE(ui.hints->finger->tw.active());

    gui->SetProgress(0.6f);
    // No frame runs between the call and this check: the bar takes the new value at once, without
    // easing towards it.
    EXPECT_EQ(screen.fillBar->fillAmount, 0.6f);
    screen.nextScreen->Show();
    Seconds(0.5f);
    Tap(ui.nextButton->Rect());
    Seconds(0.4f);  // the press animation, then the listeners
    EXPECT_TRUE(confirmed);

    gui->ShowFade();
    Seconds(0.05f);
    EXPECT_TRUE(Shown(*ui.fade));
    Seconds(0.7f);
    // The fade ends by itself: still up after 3 frames, it has switched its node off by about 0.75
    // s with no call to hide it.
    EXPECT_FALSE(ui.fade->node().activeSelf());

    screen.HideInGameScreen();
    gui->ShowLikes(0.5f);
    Seconds(1);
    EXPECT_GT(ui.likesStream->node().childCount(), 3);  // icons pouring, besides the three line markers
    gui->ShowResult(321, "Owl");
    Seconds(1);
    EXPECT_TRUE(Shown(*ui.winScreen));
    EXPECT_FALSE(Shown(screen));  // the result screen takes the in-game screen down, with its bar
    EXPECT_FALSE(Shown(*screen.progressScreen));
    EXPECT_FALSE(Shown(*ui.hints->gameplayHints[0]));
    // After ShowResult the screen offers the photo and the auction. The next-level button appears
    // after ShowSale, as the league test checks.
    EXPECT_TRUE(ui.photo->node().activeInHierarchy());
    EXPECT_TRUE(ui.auctionButton->node().activeInHierarchy());
    EXPECT_FALSE(ui.nextLevelButton->node().activeInHierarchy());

    gui->ShowInGameScreen(GameplayType::Spraying, 2);  // the next level takes the result screen down
    Seconds(1);
    EXPECT_TRUE(Shown(screen));
    EXPECT_FALSE(Shown(*ui.winScreen));
    EXPECT_TRUE(screen.toolsBar->twoToolsBar->activeInHierarchy());
    for (const auto& entry : log.entries) EXPECT_NE(entry.level, LogLevel::Error) << entry.line;
}

TEST_F(InterfaceBuilderTest, TheAuctionScreenTakesOverFromTheResultScreenAndRaisesFiveBids) {
    Build();
    ASSERT_TRUE(ui.auctionScreen);
    AuctionScreen& auction = *ui.auctionScreen;
    EXPECT_GE(auction.bubbles.size(), 5u);
    ASSERT_TRUE(auction.auctionProgress);
    gui->ShowResult(100, "Owl");
    Seconds(1);
    auction.InitPrice(300);
    gui->ShowAuctionScreen();
    // The time left is a fraction that the screen merely displays. Nine seconds later the bar must
    // still stand at exactly 0.75, as nothing but this call sets it here.
    auction.SetTimeLeft(0.75f);
    Seconds(9);
    EXPECT_TRUE(Shown(auction));
    EXPECT_FALSE(Shown(*ui.winScreen));
    EXPECT_TRUE(auction.auctionProgress->node().activeInHierarchy());
    EXPECT_EQ(auction.auctionProgress->progressImg->fillAmount, 0.75f);

    ASSERT_EQ(auction.currentBubbles().size(), 5u);
    // Root coordinates have their origin at the centre, so the screen reaches from -half to +half
    // on both axes: 540 and 960 here.
    const Vec2 half = ui.root->Get<RectTransform>()->size * 0.5f;
    for (const Ref<PriceBubble>& bubble : auction.bubbles) {
        const bool inRound = std::find(auction.currentBubbles().begin(), auction.currentBubbles().end(), bubble) !=
                             auction.currentBubbles().end();
        // Checked both ways: a bubble of the round must be up, and a spare one left out of it must
        // stay hidden.
        EXPECT_EQ(bubble->node().activeInHierarchy(), inRound);
        if (!inRound) continue;
        // Full scale means the bubble has finished appearing. Bids run from the base price to 169
        // above it, so 300 gives at most 469.
        EXPECT_EQ(bubble->node().localScale(), Vec3(1));
        EXPECT_GE(bubble->bid(), 300);
        EXPECT_LE(bubble->bid(), 469);
        EXPECT_EQ(bubble->price->text, std::to_string(bubble->bid()));
        // On screen, and a tap on it reaches its own button.
        const RectTransform& rect = *bubble->Get<RectTransform>();
        const Vec2 centre = rect.centreInRoot();
        // The centre's distance plus half the size must stay within the half screen. With a half
        // width of 540, a bubble 200 wide may be centred at most 440 from the middle.
        EXPECT_TRUE(std::abs(centre.x) + rect.size.x * 0.5f <= half.x && std::abs(centre.y) + rect.size.y * 0.5f <= half.y);
        EXPECT_EQ(FindButtonAt(scene, rect.root()->UIToScreen(centre)), bubble->Get<Button>());
    }
    for (const auto& entry : log.entries) EXPECT_NE(entry.level, LogLevel::Error) << entry.line;
}

// The sold screen's two buttons each take their own taps; the league over it shows its six rows on screen,
// one above the other, and its close button takes it down again.
TEST_F(InterfaceBuilderTest, TheSoldScreenOpensTheLeagueWhoseCloseButtonTakesItDown) {
    Build(1080, 2340);
    gui->ShowSale(320, "Owl");
    Seconds(2);
    ASSERT_TRUE(Shown(*ui.winScreen));
    for (const Ref<UIButton>& button : {ui.leagueButton, ui.nextLevelButton}) {
        const RectTransform& rect = button->Rect();
        EXPECT_TRUE(button->node().activeInHierarchy());
        EXPECT_EQ(FindButtonAt(scene, rect.root()->UIToScreen(rect.centreInRoot())), button->Get<Button>()) << button->node().path();
    }

    gui->ShowLeague(MakeLeague(7, 60), 400, 460);
    Seconds(2);
    ASSERT_TRUE(Shown(*ui.league));
    EXPECT_EQ(ui.league->leagueName->text, "BIRCH LEAGUE");
    const std::vector<Ref<RankRow>>& rows = ui.league->rankTable->GetRows();
    ASSERT_EQ(rows.size(), 6u);
    const Vec2 half = ui.root->Get<RectTransform>()->size * 0.5f;
    // Rows are walked from the lowest up, starting at the bottom edge of the screen, -1170 here.
    // Each row's lower edge must not be under the previous row's top: a row centred at -500 and
    // 120 tall ends at -440, so the next must begin there or higher.
    float below = -half.y;
    for (const Ref<RankRow>& row : rows) {
        const RectTransform& rect = *row->Get<RectTransform>();
        const Vec2 centre = rect.centreInRoot();
        // The rectangle's size leaves out the row's own scale, so it is applied here to get the
        // extent actually drawn.
        const Vec2 extent = rect.size * 0.5f * row->node().localScale().x;
        EXPECT_LE(std::abs(centre.x) + extent.x, half.x) << row->nameLabel->text;
        EXPECT_GE(centre.y - extent.y, below) << row->nameLabel->text << " overlaps the row below";
        below = centre.y + extent.y;
    }
    // With the start at the bottom edge and no overlaps, this last top edge proves that the rows
    // fit the screen's height.
    EXPECT_LE(below, half.y);

    Tap(ui.leagueCloseButton->Rect());
    // Long enough for the button's press animation and then for the league's closing.
    Seconds(0.8f);
    EXPECT_FALSE(ui.league->node().activeSelf());
    EXPECT_TRUE(Shown(*ui.winScreen));
    for (const auto& entry : log.entries) EXPECT_NE(entry.level, LogLevel::Error) << entry.line;
}

TEST_F(InterfaceBuilderTest, AimerSpansTheWholeInterfaceWhateverTheScreensShape) {
    struct Case {
        int width, height;
        Vec2 corner;  // the aimer's anchored position for the top-right corner
    };
    // The third case doubles the first in pixels yet expects the same anchored corner, because the
    // interface scales with the screen: 540 units from the centre become 1080 pixels, which
    // reaches the right edge at 2160.
    for (const Case& c : {Case{1080, 1920, {540, 960}}, Case{1080, 2340, {540, 1170}}, Case{2160, 3840, {540, 960}}}) {
        Scene s;
        s.screen() = {c.width, c.height};
        const GameInterface built = BuildGameInterface(s);
        s.RunFrame(kDt);
        built.gui->PositionAimer({1, 1});
        EXPECT_EQ(built.aimer->rt->anchoredPosition, c.corner) << c.width << "x" << c.height;
        const Vec2 screenCorner = built.aimer->rt->root()->UIToScreen(built.aimer->rt->centreInRoot());
        EXPECT_NEAR(screenCorner.x, static_cast<float>(c.width), 0.5f);
        EXPECT_NEAR(screenCorner.y, static_cast<float>(c.height), 0.5f);
    }
}

// Every sliding panel rests inside the screen and hides wholly outside it.
TEST_F(InterfaceBuilderTest, PanelsRestOnScreenAndSlideOutOfIt) {
    Build(1080, 2340);
    std::vector<UIElement*> elements;
    ui.root->GetAllInChildren(elements, true);
    const Vec2 half = ui.root->Get<RectTransform>()->size * 0.5f;
    int sliding = 0;
    for (UIElement* e : elements) {
        if (!e->animationsIn.slide.enabled) continue;
        ++sliding;
        RectTransform& rect = e->Rect();
        const Vec2 extent = rect.size * 0.5f;
        const Vec2 rest = rect.centreInRoot();
        EXPECT_TRUE(std::abs(rest.x) + extent.x <= half.x && std::abs(rest.y) + extent.y <= half.y) << e->node().path();
        const Vec2 hidden = rest + e->animationsIn.slide.hiddenElementOffset;
        // Being past one edge is enough to be out of sight, while resting on screen needs both
        // axes. With a half width of 540, a panel 400 wide resting at x = 300 reaches 500 and
        // fits; moved by 500 its near side is at 600, outside.
        EXPECT_TRUE(std::abs(hidden.x) - extent.x >= half.x || std::abs(hidden.y) - extent.y >= half.y) << e->node().path();
    }
    // Without this count the test would pass even if no element had a slide enabled.
    EXPECT_GE(sliding, 8);  // four panels and four hints
}

}  // namespace
}  // namespace chiselry
