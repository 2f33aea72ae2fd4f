/*
 * Builds the result and rank screens under a bare UI root, runs the scene frame by frame and
 * checks texts, active buttons and row positions. Each test builds its screen while the root is
 * inactive, activates the root, and only then shows the screen and lets time pass. Errors logged
 * on the way fail the test at its end.
 */
#include "content/result_screen_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/button.h"
#include "platform/log.h"
#include "platform/rect_transform.h"
#include "platform/scene.h"
#include "screens/rank_screen.h"
#include "screens/win_screen.h"
#include "ui/ui_button.h"
#include "ui/ui_master_canvas.h"

namespace chiselry {
namespace {

class ScreensBuilderTest : public ::testing::Test {
protected:
    ScreensBuilderTest() : ui(scene.CreateNode("ui")) {
        ui.SetActive(false);
        ui.Add<UIRoot>();
        ui.Add<UIMasterCanvas>();
    }
    void Seconds(float s) {
        // The cast drops any fraction of a frame: 3.5 s gives 210 frames, 0.5 s gives 30.
        for (int i = 0; i < static_cast<int>(s * 60); ++i) scene.RunFrame(1 / 60.0f);
    }
    [[nodiscard]] int errors() const {
        int n = 0;
        for (const auto& e : log.entries) n += e.level == LogLevel::Error ? 1 : 0;
        return n;
    }

    // Declared first, so it outlives the scene on destruction; ui must follow scene because it
    // refers to a node in it.
    MemoryLogSink log;
    Scene scene;
    Node& ui;
};

TEST_F(ScreensBuilderTest, ResultScreenShowsEachFormWithItsOwnButton) {
    ResultScreenParts parts = BuildResultScreen(ui);
    ui.SetActive(true);
    ASSERT_TRUE(parts.screen && parts.auctionButton && parts.nextLevelButton);
    EXPECT_FALSE(parts.screen->node().activeSelf());  // hidden until shown

    int auctions = 0;
    parts.auctionButton->onClick.AddListener([&] { ++auctions; });
    parts.screen->Show(250, "Owl", false);
    Seconds(3.5f);
    EXPECT_TRUE(parts.screen->isVisible());
    EXPECT_EQ(parts.screen->likes->text, "250");
    EXPECT_TRUE(parts.auctionButton->node().activeInHierarchy());
    EXPECT_FALSE(parts.nextLevelButton->node().activeInHierarchy());
    parts.auctionButton->Get<Button>()->Click();
    Seconds(0.5f);
    EXPECT_EQ(auctions, 1);

    // Shown again without hiding first, so the two buttons must swap when the last argument
    // changes to true.
    parts.screen->Show(320, "Owl", true);
    Seconds(1);
    EXPECT_EQ(parts.screen->coins->text, "INCOME: 320");
    EXPECT_TRUE(parts.nextLevelButton->node().activeInHierarchy());
    EXPECT_FALSE(parts.auctionButton->node().activeInHierarchy());
    EXPECT_EQ(errors(), 0);
}

TEST_F(ScreensBuilderTest, RankScreenPutsFirstPlaceInTheTopSlotInsideTheTable) {
    RankScreen& rank = BuildRankScreen(ui);
    ui.SetActive(true);
    rank.Show();
    std::vector<EnemyData> league;
    for (const char* name : {"Ada", "Bo", "YOU", "Cy", "Di", "Ed"}) league.emplace_back(name, 10);
    rank.Init(league, "Wood League");
    Seconds(1);
    const std::vector<Ref<RankRow>>& rows = rank.rankTable->GetRows();
    ASSERT_EQ(rows.size(), 6u);
    // Rows run from last place to first: with six entries, index 5 holds place 1.
    EXPECT_EQ(rows.back()->place->text, "1");
    const float half = rank.rankTable->Get<RectTransform>()->size.y / 2;
    for (size_t i = 0; i < rows.size(); ++i) {
        const float y = rows[i]->Get<RectTransform>()->anchoredPosition.y;
        EXPECT_LT(std::abs(y), half);
        if (i > 0) {
            // Strictly rising y puts the last row, first place, at the top.
            EXPECT_GT(y, rows[i - 1]->Get<RectTransform>()->anchoredPosition.y);
        }
    }
    EXPECT_EQ(errors(), 0);
}

}  // namespace
}  // namespace chiselry
