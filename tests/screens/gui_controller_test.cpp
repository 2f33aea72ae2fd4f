/*
 * Exercises the controller that drives the whole play interface: counters, likes stream, aimer,
 * fade, level opening, result screen and league. Each test calls the controller, lets simulated
 * time pass and then looks at the canvases, labels and recorded events of the shared HudScene.
 * Results are mostly read after a wait, because panels slide and scales are animated. The league
 * tests add helpers that turn row positions back into slots, so that the player's climb can be
 * compared with its likes.
 */
#include "screens/gui_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "platform/button.h"
#include "platform/rect_transform.h"
#include "screens/hud_test_scene.h"
#include "screens/league.h"
#include "screens/rank_screen.h"
#include "screens/rank_table.h"
#include "ui/ui_button.h"

namespace chiselry {
namespace {

using hudtest::HudScene;
using hudtest::kSlide;

class GUIControllerTest : public ::testing::Test {
protected:
    GUIControllerTest() { hud.Start(); }
    [[nodiscard]] Vec3 aimerScale() const { return hud.aimer->node().localScale(); }

    HudScene hud;
    // The scene must stay declared above this reference, since members are initialised in order of
    // declaration and this one is read out of it.
    GUIController& gui = hud.gui;
};

TEST_F(GUIControllerTest, CountersShowPlainDecimals) {
    // Zero, a negative number and seven digits: no grouping marks and no shortening.
    for (const int n : {0, 7, -25, 1234567}) {
        gui.UpdateCoins(n);
        gui.UpdateDiamonds(n);
        gui.UpdateTotalLikes(n);
        for (const Ref<Text>& label : {hud.ui.coins, hud.ui.diamonds, hud.ui.likes}) EXPECT_EQ(label->text, std::to_string(n));
    }
    gui.InitForLevel(3, 40);
    // The scene leaves this null when it can't find the label's node, so the test stops here
    // before reading through it.
    ASSERT_NE(hud.levelLabel, nullptr);
    EXPECT_EQ(hud.levelLabel->text, "LEVEL 3");
    EXPECT_EQ(hud.ui.coins->text, "40");
}

TEST_F(GUIControllerTest, TotalLikesPunchComesBackToTheLabelsScaleEvenWhenRepeated) {
    Node& label = hud.ui.likes->node();
    // A scale other than 1, so a punch that came back to a fixed 1 instead of the label's own
    // scale would fail.
    label.SetLocalScale(Vec3(2));
    gui.UpdateTotalLikes(10);
    hud.Seconds(0.1f);
    EXPECT_NE(label.localScale(), Vec3(2));
    gui.UpdateTotalLikes(20);  // mid-punch
    hud.Seconds(1);
    // One second after the second punch the label is still moving, and 2.1 seconds after it the
    // label must rest at exactly 2. A repeat that took the scale it found mid-punch as its resting
    // scale would end elsewhere.
    EXPECT_NE(label.localScale(), Vec3(2));
    hud.Seconds(1.1f);
    EXPECT_EQ(label.localScale(), Vec3(2));
}

TEST_F(GUIControllerTest, LikesStreamLastsTwiceTheFactorPlusOneAndAHalfSeconds) {
    for (const float fact : {0.0f, 1.0f}) {
        gui.ShowLikes(fact);
        // Factor 0 gives 1.5 seconds and factor 1 gives 3.5. The two checks lie 0.05 seconds
        // either side of that moment.
        const float stop = 2 * fact + 1.5f;
        hud.Seconds(stop - 0.05f);
        EXPECT_TRUE(hud.likes->IsProducing()) << fact;
        hud.Seconds(0.1f);
        EXPECT_FALSE(hud.likes->IsProducing()) << fact;
    }
}

TEST_F(GUIControllerTest, ASecondLikesStreamDoesNotPostponeTheFirstStop) {
    gui.ShowLikes(0);
    hud.Seconds(1);
    gui.ShowLikes(1);
    hud.Seconds(0.55f);
    EXPECT_FALSE(hud.likes->IsProducing());  // stopped at 1.5 s by the first
    // Switched on by hand, because the first stop has already ended the stream and the second one
    // would otherwise have nothing visible to do.
    hud.likes->SetProducing(true);
    hud.Seconds(3);
    EXPECT_FALSE(hud.likes->IsProducing());  // and again at 4.5 s by the second
}

TEST_F(GUIControllerTest, PositionAimerMapsViewportFractionsAroundTheCentre) {
    struct Case {
        Vec2 pos, anchored;
    };
    // The expected values are (pos - 0.5) times 1080 by 1920: x 0.25 gives -270 and y 0.75 gives
    // 480.
    for (const Case& c : {Case{{1, 1}, {540, 960}}, Case{{0.5f, 0.5f}, {0, 0}}, Case{{0, 0}, {-540, -960}},
                          Case{{0.25f, 0.75f}, {-270, 480}}}) {
        gui.PositionAimer(c.pos);
        EXPECT_EQ(hud.aimer->rt->anchoredPosition, c.anchored);
    }
}

TEST_F(GUIControllerTest, AimerScalesBetweenNothingAndItsAuthoredScale) {
    EXPECT_EQ(gui.NormalScale(), Vec3(hudtest::kAimerScale));
    gui.HideAimer();
    hud.Seconds(0.35f);
    EXPECT_EQ(aimerScale(), Vec3(0));
    gui.ShowAimer();
    hud.Seconds(0.35f);
    EXPECT_EQ(aimerScale(), Vec3(hudtest::kAimerScale));
    // A show right after a hide runs beside it and, started later, ends last.
    gui.HideAimer();
    hud.Seconds(0.1f);
    gui.ShowAimer();
    // At 0.35 seconds the hide has had its full time, yet the scale must not be left at nothing.
    // At 0.45 seconds the show, begun at 0.1, has had its full time too.
    hud.Seconds(0.25f);
    EXPECT_GT(aimerScale().x, 0);
    hud.Seconds(0.1f);
    EXPECT_EQ(aimerScale(), Vec3(hudtest::kAimerScale));
}

TEST_F(GUIControllerTest, FadeStartsHidingAFifthOfASecondAfterItShows) {
    gui.ShowFade();
    EXPECT_TRUE(HudScene::Shown(hud.fade));
    hud.Seconds(0.5f);
    // Twelve frames are the fifth of a second at 60 frames a second, give or take one for
    // rounding.
    EXPECT_NEAR(hud.FrameOf("Fade out start") - hud.FrameOf("Fade in start"), 12, 1);
    hud.Seconds(kSlide);
    EXPECT_TRUE(HudScene::Gone(hud.fade));
}

TEST_F(GUIControllerTest, ShowInGameScreenOpensALevel) {
    // Filled beforehand, so that the 0 expected below proves that opening a level empties the bar.
    gui.SetProgress(0.7f);
    gui.ShowInGameScreen(GameplayType::Spraying, 4);
    hud.Seconds(0.5f);
    EXPECT_TRUE(HudScene::Shown(hud.inGame));
    EXPECT_EQ(hud.inGame->fillBar->fillAmount, 0);
    EXPECT_TRUE(HudScene::Shown(hud.indicator));
    EXPECT_TRUE(hud.bar->twoToolsBar->activeSelf());
    EXPECT_TRUE(HudScene::Shown(hud.levelPanel));
    EXPECT_EQ(hud.inGame->levelText->text, "LEVEL 4");
}

TEST_F(GUIControllerTest, ResultScreenTakesTheHintAway) {
    hud.hints->ShowGameplayHint(GameplayType::Painting);
    hud.Seconds(0.5f);
    gui.ShowResult(120, "Owl");
    hud.Seconds(0.5f);
    EXPECT_TRUE(HudScene::Shown(hud.win));
    EXPECT_EQ(hud.win->objectName->text, "Owl CREATED!");
    EXPECT_TRUE(hud.win->doneObject->activeSelf());
    // Hints are indexed by gameplay type: 2 is the one for painting and 3 the one for the auction.
    EXPECT_TRUE(HudScene::Gone(hud.hint[2]));
    EXPECT_FALSE(hud.finger->tw.active());

    // A hint opened over the result screen must go together with it when the windows are hidden.
    hud.hints->ShowGameplayHint(GameplayType::Auction);
    hud.Seconds(0.5f);
    gui.HideWindows();
    hud.Seconds(0.5f);
    EXPECT_TRUE(HudScene::Gone(hud.win));
    EXPECT_TRUE(HudScene::Gone(hud.hint[3]));
}

// A league whose rivals hold 100, 200, ... 500 likes.
const League kLeague{"OAK LEAGUE", {{"ADA", 100}, {"BRUNO", 200}, {"CLARA", 300}, {"DARIO", 400}, {"ELSA", 500}}};

// A slot is the number of rivals with strictly fewer likes, counted from 0 at the bottom. 250
// likes pass 100 and 200 for slot 2; 320 pass 300 as well for slot 3.
struct LeagueClimb {
    const char* name;
    int likesBefore;
    int likes;
    int slotBefore;  // where the player's row stands when the league opens
    int slot;        // and where it ends

    // GoogleTest finds this by name lookup and prints the case's name instead of the raw bytes of
    // the struct.
    friend void PrintTo(const LeagueClimb& c, std::ostream* os) { *os << c.name; }
};

class GUIControllerLeagueTest : public GUIControllerTest {
protected:
    // The slot a row stands in, counted from the lowest; -1 between slots.
    [[nodiscard]] int slotOf(const RankRow& row) const {
        const RankTable& table = *hud.league->rankTable;
        const Vec2 first = table.firstPos->anchoredPosition;
        const float step = table.nextPos->anchoredPosition.y - first.y;
        const Vec2 at = row.Get<RectTransform>()->anchoredPosition;
        // The distance from the first position in units of one step. With the first row at 0 and a
        // step of 100, a row at 300 is in slot 3, while one at 250 gives 2.5 and counts as between
        // slots. The sign cancels out, so it doesn't matter which way the rows are stacked.
        const float slot = (at.y - first.y) / step;
        return at.x == first.x && std::abs(slot - std::round(slot)) < 0.01f ? static_cast<int>(std::round(slot)) : -1;
    }
    [[nodiscard]] const RankRow& player() const {
        for (const Ref<RankRow>& row : hud.league->rankTable->GetRows())
            if (row && row->IsYou()) return *row;
        // A reference has to be returned even now, so the first row is handed back once the
        // failure is on record.
        ADD_FAILURE() << "no row of the player";
        return *hud.league->rankTable->GetRows().front();
    }
};

class GUIControllerLeagueClimbTest : public GUIControllerLeagueTest, public ::testing::WithParamInterface<LeagueClimb> {};

// The league opens over the sold piece's result screen, the player's row first where its likes before the
// sale stood, then sliding past the rivals the sale's likes overtook; it closes back to the result screen.
TEST_P(GUIControllerLeagueClimbTest, TheLeagueOpensOverTheResultScreenSlidesThePlayerUpAndClosesBack) {
    const LeagueClimb& c = GetParam();
    gui.ShowSale(320, "Owl");
    hud.Seconds(1.5f);
    ASSERT_TRUE(HudScene::Shown(hud.win));

    gui.ShowLeague(kLeague, c.likesBefore, c.likes);
    // Long enough for the league to open, but short of the moment when the rows begin to slide.
    hud.Seconds(0.5f);
    EXPECT_TRUE(HudScene::Shown(hud.league));
    EXPECT_TRUE(HudScene::Shown(hud.win)) << "the result screen stays beneath";
    EXPECT_EQ(hud.league->leagueName->text, "OAK LEAGUE");
    const std::vector<Ref<RankRow>>& rows = hud.league->rankTable->GetRows();
    ASSERT_EQ(rows.size(), 6u);
    const std::vector<EnemyData> standings = Standings(kLeague, c.likes);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->nameLabel->text, standings[i].enemyName);
        EXPECT_EQ(rows[i]->smiles->text, std::to_string(standings[i].enemyLikes));
        // Rows run from the lowest up, so row 0 shows place 6 and row 5 shows place 1.
        EXPECT_EQ(rows[i]->place->text, std::to_string(6 - i));
    }
    EXPECT_EQ(player().smiles->text, std::to_string(c.likes));
    // The labels already carry the final standings while the player's row still stands in its old
    // slot; only positions change afterwards.
    EXPECT_EQ(slotOf(player()), c.slotBefore);

    hud.Seconds(1.5f);
    EXPECT_EQ(slotOf(player()), c.slot);
    // The rivals that were overtaken must have moved down one slot each, leaving no gap and no two
    // rows together.
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(slotOf(*rows[i]), static_cast<int>(i)) << "every row in its own slot";

    // While the league is up, a tap where the next level button lies is the league's.
    RectTransform& next = hud.ui.nextLevelButton->Rect();
    // The tap point is the button's centre converted to screen coordinates. The same point is
    // tried again after closing, to show that it was the league that covered the button.
    EXPECT_NE(FindButtonAt(hud.scene, next.root()->UIToScreen(next.centreInRoot())), hud.ui.nextLevelButton->Get<Button>());
    gui.HideLeague();
    hud.Seconds(0.5f);
    EXPECT_TRUE(HudScene::Gone(hud.league));
    EXPECT_TRUE(HudScene::Shown(hud.win));
    EXPECT_EQ(FindButtonAt(hud.scene, next.root()->UIToScreen(next.centreInRoot())), hud.ui.nextLevelButton->Get<Button>());
    EXPECT_EQ(hud.errors(), 0);
}

// Closed while its rows wait to slide and opened again: the new rows slide from the same start, and the
// rows of the first showing, slides and all, are gone.
TEST_F(GUIControllerLeagueTest, OpenedAgainBeforeTheSlideTheLeagueSlidesOnceMoreFromTheStart) {
    gui.ShowSale(320, "Owl");
    hud.Seconds(1.5f);
    for (int showing = 0; showing < 2; ++showing) {
        // 150 likes stand in slot 1 and 480 in slot 4. Hiding after half a second cuts each of
        // these showings off before its slide.
        gui.ShowLeague(kLeague, 150, 480);
        hud.Seconds(0.5f);
        EXPECT_EQ(slotOf(player()), 1) << showing;
        gui.HideLeague();
        hud.Seconds(0.5f);
    }
    gui.ShowLeague(kLeague, 150, 480);
    hud.Seconds(2);
    EXPECT_EQ(slotOf(player()), 4);
    // Five rivals and the player. Rows left over from the earlier showings would raise the count
    // to 12 or 18.
    EXPECT_EQ(hud.league->rankTable->node().childCount(), 6);
    EXPECT_EQ(hud.errors(), 0);
}

// OnlyTies ends on exactly 200 likes and stays in slot 1, because a tie doesn't pass a rival. The
// names become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Climbs, GUIControllerLeagueClimbTest,
                         ::testing::Values(LeagueClimb{"PassesOne", 250, 320, 2, 3}, LeagueClimb{"PassesThree", 150, 480, 1, 4},
                                           LeagueClimb{"PassesNone", 310, 380, 3, 3}, LeagueClimb{"OnlyTies", 150, 200, 1, 1},
                                           LeagueClimb{"ToTheTop", 0, 900, 0, 5}, LeagueClimb{"GainsNothing", 320, 320, 3, 3}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace chiselry
