/*
 * Checks which panels the in-game screen opens and closes together and which it leaves alone.
 * Calls on the screen start slides, so the tests wait a little longer than the longest slide
 * before judging a canvas. The progress and next panels follow the screen when it hides, the level
 * panel stays, and the tool bar depends on the art phase given to the indicator.
 */
#include "screens/in_game_screen.h"

#include <gtest/gtest.h>

#include "screens/hud_test_scene.h"

namespace chiselry {
namespace {

using hudtest::HudScene;
using hudtest::kSlide;

class InGameScreenTest : public ::testing::Test {
protected:
    InGameScreenTest() { hud.Start(); }
    HudScene hud;
    InGameScreen& screen = *hud.inGame;
};

TEST_F(InGameScreenTest, IndicatorFollowsTheModelsLastArtPhase) {
    struct Case {
        GameplayType lastArtGameplay;
        int availableTools;
        bool two, three;
        int lit;  // index of the lit mark, -1 none
    };
    // The cases run on one screen without a reset, so each also checks the change from the one
    // before: the three-tool bar must replace the two-tool bar. Sculpting offers no tools and
    // therefore lights no mark.
    for (const Case& c : {Case{GameplayType::Sculpting, 0, false, false, -1}, Case{GameplayType::Spraying, 2, true, false, 0},
                          Case{GameplayType::Painting, 3, false, true, 0}}) {
        screen.SetGameplayIndicator(c.lastArtGameplay);
        hud.Seconds(kSlide + 0.1f);
        SCOPED_TRACE(ToString(c.lastArtGameplay));
        EXPECT_TRUE(HudScene::Shown(hud.indicator));
        EXPECT_EQ(hud.bar->availableTools, c.availableTools);
        EXPECT_EQ(hud.bar->twoToolsBar->activeSelf(), c.two);
        EXPECT_EQ(hud.bar->threeToolsBar->activeSelf(), c.three);
        EXPECT_EQ(hud.bar->CurrentIndex(), c.lit);
    }
}

TEST_F(InGameScreenTest, LevelDisplayShowsThePanelWithTheLevel) {
    screen.SetLevelDisplay(3);
    // The text is there at once; only the panel needs time to slide in.
    EXPECT_EQ(screen.levelText->text, "LEVEL 3");
    hud.Seconds(kSlide + 0.1f);
    EXPECT_TRUE(HudScene::Shown(hud.levelPanel));
}

TEST_F(InGameScreenTest, HidingTheScreenTakesItsBarAndNextPanelsAlong) {
    screen.Show();
    screen.SetLevelDisplay(1);
    hud.Seconds(0.5f);
    screen.ShowBar();  // shown separately, as the engine does
    screen.ShowNextButton();
    hud.Seconds(0.5f);
    ASSERT_TRUE(HudScene::Shown(hud.progress));
    ASSERT_TRUE(HudScene::Shown(hud.next));

    hud.win->Show();  // a single-mode screen hides the in-game one
    hud.Seconds(kSlide + 0.1f);
    EXPECT_TRUE(HudScene::Gone(hud.inGame));
    EXPECT_TRUE(HudScene::Gone(hud.progress));
    EXPECT_TRUE(HudScene::Gone(hud.next));
    EXPECT_TRUE(HudScene::Shown(hud.levelPanel));  // not the screen's to hide
    // Exactly one end event shows that the panel was hidden once and not a second time along the
    // way.
    EXPECT_EQ(hud.Count("Progress out end"), 1);
}

TEST_F(InGameScreenTest, HideInGameScreenClosesOnlyTheIndicator) {
    screen.Show();
    screen.SetGameplayIndicator(GameplayType::Painting);
    screen.SetLevelDisplay(2);
    screen.ShowBar();
    hud.Seconds(0.5f);
    screen.HideInGameScreen();
    hud.Seconds(kSlide + 0.1f);
    EXPECT_TRUE(HudScene::Gone(hud.indicator));
    EXPECT_FALSE(hud.bar->threeToolsBar->activeSelf());
    // Closing the indicator also puts the tool bar back to having no tools.
    EXPECT_EQ(hud.bar->availableTools, 0);
    // The cast gives the list a single element type, without which it could not be deduced from
    // two kinds of pointer.
    for (const UICanvas* stays : {static_cast<UICanvas*>(hud.inGame), hud.levelPanel, hud.progress})
        EXPECT_TRUE(HudScene::Shown(stays)) << stays->CanvasName();
}

}  // namespace
}  // namespace chiselry
