/*
 * Drives an aimer frame by frame and checks when its position takes effect and how its fill runs,
 * stops and completes. The fixture builds a bare scene with the aimer and a fill picture, and Load
 * alternates a scene frame with one LoadAimer call, since the fill advances through those calls.
 */
#include "screens/aimer.h"

#include <gtest/gtest.h>

#include "platform/image.h"
#include "platform/rect_transform.h"
#include "platform/scene.h"

namespace chiselry {
namespace {

constexpr float kDt = 1 / 60.0f;

class AimerTest : public ::testing::Test {
protected:
    AimerTest() {
        Node& node = scene.CreateNode("aimer");
        node.Add<RectTransform>();
        aimer = &node.Add<Aimer>();
        fill = &node.AddChild("fill").Add<Image>();
        // Half full, so that a reset to 0 by StartFill can be told from a picture nobody touched.
        fill->fillAmount = 0.5f;
        aimer->loadedIm = fill;
    }
    // Frames with one loadAimer each; the 1-based frames on which it returned true.
    std::vector<int> Load(int frames) {
        std::vector<int> completed;
        for (int f = 1; f <= frames; ++f) {
            scene.RunFrame(kDt);
            if (aimer->LoadAimer()) completed.push_back(f);
        }
        return completed;
    }

    Scene scene;
    Aimer* aimer = nullptr;
    Image* fill = nullptr;
};

TEST_F(AimerTest, PositionIsIgnoredUntilTheAimerHasStarted) {
    aimer->SetPosition({30, 40});
    EXPECT_EQ(aimer->node().Get<RectTransform>()->anchoredPosition, Vec2(0));
    scene.RunFrame(kDt);
    aimer->SetPosition({30, 40});
    EXPECT_EQ(aimer->node().Get<RectTransform>()->anchoredPosition, Vec2(30, 40));
}

TEST_F(AimerTest, AStartedFillCompletesOnceAfterAboutASecond) {
    aimer->StartFill();
    EXPECT_EQ(fill->fillAmount, 0);
    // 150 frames are 2.5 seconds, long enough for a wrongly repeated completion to show up as a
    // second entry.
    const std::vector<int> completed = Load(150);
    ASSERT_EQ(completed.size(), 1u);
    // Sixty steps of 1/60 may add up to slightly less than 1 in floats, so one frame either way is
    // allowed.
    EXPECT_NEAR(completed[0], 60, 1);
    EXPECT_EQ(fill->fillAmount, 1);
    EXPECT_EQ(aimer->CurrentValue(), 1);
}

TEST_F(AimerTest, WithoutStartTheFillReachesFullButNeverCompletes) {
    EXPECT_TRUE(Load(150).empty());
    EXPECT_EQ(fill->fillAmount, 1);
}

TEST_F(AimerTest, StopResetsTheValueButLeavesThePictureUntilTheNextLoad) {
    aimer->StartFill();
    (void)Load(30);
    const float shown = fill->fillAmount;
    EXPECT_NEAR(shown, 0.5f, 0.02f);
    aimer->StopFill();
    EXPECT_EQ(aimer->CurrentValue(), 0);
    EXPECT_EQ(fill->fillAmount, shown);
    // Stopping clears the value but not the started state, which is what lets the later loads
    // complete.
    EXPECT_TRUE(aimer->Started());
    (void)Load(1);
    // The picture drops from about 0.5 to a single step, because the load counts on from the
    // cleared value.
    EXPECT_NEAR(fill->fillAmount, kDt, 1e-6f);
    // Still the same fill: it completes, a second later.
    EXPECT_EQ(Load(70).size(), 1u);
}

}  // namespace
}  // namespace chiselry
