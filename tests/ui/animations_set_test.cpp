/*
 * Runs a set of slide, scale and fade animations on one panel and samples its position, scale and
 * alpha as the test scene's time advances. Animate starts the enabled parts and returns the
 * seconds to wait, while ui.Seconds carries the movement on. Most tests therefore check once right
 * after the start, for any jump, and again during or after the run.
 */
#include "ui/animations_set.h"

#include <gtest/gtest.h>

#include "platform/image.h"
#include "platform/text.h"
#include "ui/ui_test_scene.h"

namespace chiselry {
namespace {

using uitest::UIScene;

class UIAnimationsSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui.Start();
        rect = ui.AddRect(ui.root, "panel", rest).Get<RectTransform>();
    }
    // The rest position and scale are handed in on each call, so a test can put the panel
    // elsewhere first and see which of the two the animation goes by.
    float Animate(bool in) { return set.Animate(*rect, rest, restScale, in); }
    [[nodiscard]] Vec2 pos() const { return rect->anchoredPosition; }
    [[nodiscard]] Vec3 scale() const { return rect->node().localScale(); }

    UIScene ui;
    AnimationsSet set;
    RectTransform* rect = nullptr;
    const Vec2 rest{10, 20};
    const Vec3 restScale{2, 2, 2};
};

TEST_F(UIAnimationsSetTest, WaitIsTheSumOfEnabledPartsNotTheLongest) {
    struct Case {
        bool slide, scale, fade;
        float expected;
    };
    // slide 0.5 + 0.2, scale 0.5 + 0, fade 0.3 + 0.1
    for (const Case c : {Case{false, false, false, 0.0f}, Case{true, false, false, 0.7f}, Case{true, true, false, 1.2f},
                         Case{true, true, true, 1.6f}, Case{false, true, true, 0.9f}}) {
        set.slide.enabled = c.slide;
        set.slide.delay = 0.2f;
        set.scale.enabled = c.scale;
        set.fade.enabled = c.fade;
        set.fade.duration = 0.3f;
        set.fade.delay = 0.1f;
        // With all three on, 0.7 + 0.5 + 0.4 gives 1.6, where the longest alone would be 0.7. A
        // disabled part adds nothing, not even its delay: the first case sets delays of 0.2 and
        // 0.1 and still expects 0.
        EXPECT_NEAR(Animate(true), c.expected, 1e-6f) << c.slide << c.scale << c.fade;
        EXPECT_NEAR(Animate(false), c.expected, 1e-6f) << c.slide << c.scale << c.fade;
    }
}

TEST_F(UIAnimationsSetTest, NothingEnabledMovesNothing) {
    rect->node().SetLocalScale(restScale);
    Image& image = rect->node().Add<Image>();
    // Neither transparent nor opaque, so a fade either way would show.
    image.color.a = 0.4f;
    EXPECT_EQ(Animate(true), 0.0f);
    ui.Seconds(1);
    EXPECT_EQ(pos(), rest);
    EXPECT_EQ(scale(), restScale);
    EXPECT_EQ(image.color.a, 0.4f);
}

TEST_F(UIAnimationsSetTest, SlideInJumpsToHiddenWaitsItsDelayThenGlidesToRest) {
    set.slide.enabled = true;
    set.slide.delay = 0.2f;
    set.slide.hiddenElementOffset = {0, -500};
    EXPECT_NEAR(Animate(true), 0.7f, 1e-6f);
    // Hidden is the rest position plus the offset: 20 - 500 = -480.
    EXPECT_EQ(pos(), Vec2(10, -480));
    ui.Seconds(0.15f);
    EXPECT_EQ(pos(), Vec2(10, -480));
    // Now 0.45 s in, past the 0.2 s delay and halfway through the 0.5 s glide. The next step, to
    // 0.75 s, passes the end at 0.7 s.
    ui.Seconds(0.3f);
    EXPECT_GT(pos().y, -480);
    EXPECT_LT(pos().y, 20);
    ui.Seconds(0.3f);
    EXPECT_EQ(pos(), rest);
}

TEST_F(UIAnimationsSetTest, SlideOutStartsFromWhereTheElementIs) {
    set.slide.enabled = true;
    set.slide.hiddenElementOffset = {300, 0};
    // The slide must begin here but still end at rest plus offset, x = 10 + 300 = 310, and not at
    // 100 + 300 = 400.
    rect->anchoredPosition = {100, 20};  // an in-slide cut short
    (void)Animate(false);
    EXPECT_EQ(pos(), Vec2(100, 20));
    ui.Seconds(0.25f);
    EXPECT_GT(pos().x, 100);
    EXPECT_LT(pos().x, 310);
    ui.Seconds(0.35f);
    EXPECT_EQ(pos(), Vec2(310, 20));
}

TEST_F(UIAnimationsSetTest, ScaleGrowsFromAndShrinksToTheHiddenScale) {
    set.scale.enabled = true;
    set.scale.delay = 0.2f;
    // Neither the rest nor the hidden scale, so the jump at the start of each direction can be
    // seen.
    rect->node().SetLocalScale({5, 5, 5});
    (void)Animate(true);
    EXPECT_EQ(scale(), Vec3(0));  // during the delay too
    ui.Seconds(0.15f);
    EXPECT_EQ(scale(), Vec3(0));
    // Brings the total to 0.8 s, past the 0.2 s delay and 0.5 s of growth.
    ui.Seconds(0.65f);
    EXPECT_EQ(scale(), restScale);

    rect->node().SetLocalScale({5, 5, 5});
    (void)Animate(false);
    EXPECT_EQ(scale(), restScale);  // out jumps to rest first
    ui.Seconds(0.8f);
    EXPECT_EQ(scale(), Vec3(0));
}

TEST_F(UIAnimationsSetTest, FadeInTakesImagesAndTextsFromTransparentToDestAlpha) {
    set.fade.enabled = true;
    set.fade.destAlpha = 0.8f;
    Image& own = rect->node().Add<Image>();
    own.color = {0.2f, 0.3f, 0.4f, 0.5f};
    Node& label = ui.AddRect(rect->node(), "label");
    Text& text = label.Add<Text>();
    text.color.a = 0;  // faded out by an earlier out-animation
    // A grandchild of the panel, so the fade has to reach below the direct children.
    Image& icon = ui.AddRect(label, "icon").Add<Image>();
    (void)Animate(true);
    EXPECT_EQ(own.color, (Color{0.2f, 0.3f, 0.4f, 0}));
    EXPECT_EQ(icon.color.a, 0);
    ui.Seconds(0.6f);
    // All three end at destAlpha, whatever alpha they had before: 0.5 for the panel's image, 0 for
    // the text. Only alpha moves; the red is checked to be as it was.
    EXPECT_FLOAT_EQ(own.color.a, 0.8f);
    EXPECT_FLOAT_EQ(icon.color.a, 0.8f);
    EXPECT_FLOAT_EQ(text.color.a, 0.8f);
    EXPECT_EQ(own.color.r, 0.2f);
}

TEST_F(UIAnimationsSetTest, FadeOutReachesActiveDescendantsOnly) {
    set.fade.enabled = true;
    Image& own = rect->node().Add<Image>();
    Text& text = ui.AddRect(rect->node(), "label").Add<Text>();
    Node& off = ui.AddRect(rect->node(), "off");
    Image& hiddenImage = off.Add<Image>();
    Text& hiddenText = off.Add<Text>();
    // Switched off before the animation starts, so its image and text must keep their alpha of 1
    // while the active ones go to 0.
    off.SetActive(false);
    (void)Animate(false);
    EXPECT_EQ(own.color.a, 1);  // no jump going out
    ui.Seconds(0.6f);
    EXPECT_EQ(own.color.a, 0);
    EXPECT_EQ(text.color.a, 0);
    EXPECT_EQ(hiddenImage.color.a, 1);
    EXPECT_EQ(hiddenText.color.a, 1);
}

}  // namespace
}  // namespace chiselry
