#include "screens/gui_controller.h"

#include <gtest/gtest.h>

#include <string>

#include "screens/hud_test_scene.h"

namespace chiselry {
namespace {

using hudtest::HudScene;
using hudtest::kSlide;

class GUIControllerTest : public ::testing::Test {
protected:
    GUIControllerTest() { hud.Start(); }
    [[nodiscard]] Vec3 aimerScale() const { return hud.aimer->node().localScale(); }

    HudScene hud;
    GUIController& gui = hud.gui;
};

TEST_F(GUIControllerTest, CountersShowPlainDecimals) {
    for (const int n : {0, 7, -25, 1234567}) {
        gui.UpdateCoins(n);
        gui.UpdateDiamonds(n);
        gui.UpdateTotalLikes(n);
        for (const Ref<Text>& label : {hud.ui.coins, hud.ui.diamonds, hud.ui.likes}) EXPECT_EQ(label->text, std::to_string(n));
    }
    gui.InitForLevel(3, 40);
    ASSERT_NE(hud.levelLabel, nullptr);
    EXPECT_EQ(hud.levelLabel->text, "LEVEL 3");
    EXPECT_EQ(hud.ui.coins->text, "40");
}

TEST_F(GUIControllerTest, TotalLikesPunchComesBackToTheLabelsScaleEvenWhenRepeated) {
    Node& label = hud.ui.likes->node();
    label.SetLocalScale(Vec3(2));
    gui.UpdateTotalLikes(10);
    hud.Seconds(0.1f);
    EXPECT_NE(label.localScale(), Vec3(2));
    gui.UpdateTotalLikes(20);  // mid-punch
    hud.Seconds(1);
    EXPECT_NE(label.localScale(), Vec3(2));
    hud.Seconds(1.1f);
    EXPECT_EQ(label.localScale(), Vec3(2));
}

TEST_F(GUIControllerTest, LikesStreamLastsTwiceTheFactorPlusOneAndAHalfSeconds) {
    for (const float fact : {0.0f, 1.0f}) {
        gui.ShowLikes(fact);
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
    hud.likes->SetProducing(true);
    hud.Seconds(3);
    EXPECT_FALSE(hud.likes->IsProducing());  // and again at 4.5 s by the second
}

TEST_F(GUIControllerTest, PositionAimerMapsViewportFractionsAroundTheCentre) {
    struct Case {
        Vec2 pos, anchored;
    };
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
    hud.Seconds(0.25f);
    EXPECT_GT(aimerScale().x, 0);
    hud.Seconds(0.1f);
    EXPECT_EQ(aimerScale(), Vec3(hudtest::kAimerScale));
}

TEST_F(GUIControllerTest, FadeStartsHidingAFifthOfASecondAfterItShows) {
    gui.ShowFade();
    EXPECT_TRUE(HudScene::Shown(hud.fade));
    hud.Seconds(0.5f);
    EXPECT_NEAR(hud.FrameOf("Fade out start") - hud.FrameOf("Fade in start"), 12, 1);
    hud.Seconds(kSlide);
    EXPECT_TRUE(HudScene::Gone(hud.fade));
}

TEST_F(GUIControllerTest, ShowInGameScreenOpensALevel) {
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
    EXPECT_TRUE(HudScene::Gone(hud.hint[2]));
    EXPECT_FALSE(hud.finger->tw.active());

    hud.hints->ShowGameplayHint(GameplayType::Auction);
    hud.Seconds(0.5f);
    gui.HideWindows();
    hud.Seconds(0.5f);
    EXPECT_TRUE(HudScene::Gone(hud.win));
    EXPECT_TRUE(HudScene::Gone(hud.hint[3]));
}

}  // namespace
}  // namespace chiselry
