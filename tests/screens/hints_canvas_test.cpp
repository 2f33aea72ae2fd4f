/*
 * Checks that gameplay hints appear one at a time, together with a finger that restarts for each.
 * Showing a hint hides the one before it and sends the finger off from the start of its path;
 * hiding stops the finger even when no hint is left to close. The tests read the canvases' states,
 * their recorded events and the finger's position.
 */
#include "screens/hints_canvas.h"

#include <gtest/gtest.h>

#include "screens/finger.h"
#include "screens/hud_test_scene.h"

namespace chiselry {
namespace {

using hudtest::HudScene;
using hudtest::kSlide;

class HintsCanvasTest : public ::testing::Test {
protected:
    HintsCanvasTest() { hud.Start(); }
    [[nodiscard]] Vec3 fingerAt() const { return hud.finger->finger->localPosition(); }
    // Needs a path with at least one point.
    [[nodiscard]] Vec3 pathStart() const { return hud.finger->Points().front(); }

    HudScene hud;
    HintsCanvas& hints = *hud.hints;
};

TEST_F(HintsCanvasTest, ShowsOneHintAtATimeWithTheFingerMoving) {
    hints.ShowGameplayHint(GameplayType::Sculpting);
    hud.Seconds(0.5f);
    hints.ShowGameplayHint(GameplayType::Painting);
    // Read before another frame runs, so the jump back to the start must happen within the call
    // itself.
    EXPECT_EQ(fingerAt(), pathStart());  // from the first point
    hud.Seconds(0.5f);
    EXPECT_EQ(hints.ShownType(), GameplayType::Painting);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(HudScene::Shown(hud.hint[static_cast<size_t>(i)]), i == 2) << "hint " << i;
    EXPECT_TRUE(hud.finger->tw.active());
    EXPECT_NE(fingerAt(), pathStart());
}

TEST_F(HintsCanvasTest, HidingAnAlreadyHiddenHintOnlyStopsTheFinger) {
    hints.ShowGameplayHint(GameplayType::Spraying);
    hud.Seconds(0.5f);
    hints.HideGameplayHint();
    hud.Seconds(0.5f);
    ASSERT_TRUE(HudScene::Gone(hud.hint[1]));
    // Started by hand to give the second hide something to stop. The count below stays at 1
    // because a hint that is already gone doesn't slide out again.
    hud.finger->StartFinger();
    hints.HideGameplayHint();
    EXPECT_EQ(hud.Count("Hint1 out start"), 1);
    EXPECT_FALSE(hud.finger->tw.active());
    const Vec3 stopped = fingerAt();
    hud.Seconds(1);
    EXPECT_EQ(fingerAt(), stopped);
}

TEST_F(HintsCanvasTest, ShowingTheShownHintAgainHidesItShowsItAndRestartsTheFinger) {
    hints.ShowGameplayHint(GameplayType::Sculpting);
    hud.Seconds(0.7f);
    ASSERT_NE(fingerAt(), pathStart());
    // Leaves only the events of the second showing in the list.
    hud.events.clear();
    hints.ShowGameplayHint(GameplayType::Sculpting);
    EXPECT_EQ(fingerAt(), pathStart());
    // Both are recorded during the call, hide before show, with no frame in between.
    EXPECT_EQ(hud.events, (std::vector<std::string>{"Hint0 out start", "Hint0 in start"}));
    hud.Seconds(kSlide + 0.2f);
    EXPECT_TRUE(HudScene::Shown(hud.hint[0]));
    EXPECT_TRUE(hud.finger->tw.active());
}

TEST_F(HintsCanvasTest, AMissingHintIsReportedAndTheFingerStillRuns) {
    // Removes the last hint, index 3, which is the one the auction would use.
    hints.gameplayHints.pop_back();
    hints.ShowGameplayHint(GameplayType::Auction);
    EXPECT_TRUE(hud.log.Contains("No gameplay hint for AUCTION"));
    EXPECT_TRUE(hud.finger->tw.active());
    hints.HideGameplayHint();  // nothing to hide, no crash
    EXPECT_FALSE(hud.finger->tw.active());
}

}  // namespace
}  // namespace chiselry
