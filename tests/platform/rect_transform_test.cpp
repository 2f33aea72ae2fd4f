/*
 * Checks how interface units map to screen pixels and how nested rectangles are placed and
 * hit-tested. UIRoot picks one scale from the screen size, and its own size is the screen divided
 * by that scale. RectTransform works out its centre and scale in the root's units from the
 * anchors, offsets and node scales above it. Contains takes a point in pixels, so the probes pass
 * through the root's scale first.
 */
#include "platform/rect_transform.h"

#include <gtest/gtest.h>

#include "platform/scene.h"

namespace chiselry {
namespace {

// The scale is the smaller of width / 1080 and height / 1920. For 1080x1080 that is min(1,
// 0.5625), and 1080 / 0.5625 gives 1920 units on both axes.
TEST(UIRootTest, ReferenceAreaFitsTheScreen) {
    struct Case {
        int width, height;
        float scale;
        Vec2 size;
    };
    const Case cases[] = {
        {1080, 1920, 1.0f, {1080, 1920}},
        {540, 960, 0.5f, {1080, 1920}},
        {1080, 1080, 0.5625f, {1920, 1920}},  // wider than the reference: height decides
        {720, 1920, 2 / 3.0f, {1080, 2880}},  // narrower: width decides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        Scene scene;
        scene.screen() = {c.width, c.height};
        auto& root = scene.CreateNode("ui").Add<UIRoot>();
        EXPECT_NEAR(root.scaleFactor(), c.scale, 1e-5);
        EXPECT_NEAR(root.size().x, c.size.x, 1e-2);
        EXPECT_NEAR(root.size().y, c.size.y, 1e-2);
        // Interface coordinates start at the centre of the screen, so half the root's size lands
        // on the far corner in pixels.
        const Vec2 corner = root.UIToScreen(0.5f * root.size());
        EXPECT_NEAR(corner.x, c.width, 1e-2);
        EXPECT_NEAR(corner.y, c.height, 1e-2);
        const Vec2 back = root.ScreenToUI(root.UIToScreen({123, -45}));
        EXPECT_NEAR(back.x, 123, 1e-3);
        EXPECT_NEAR(back.y, -45, 1e-3);
    }
}

TEST(RectTransformTest, AnchorsPositionsAndScalesCompose) {
    Scene scene;
    scene.screen() = {540, 960};  // half the reference: one unit is half a pixel
    Node& ui = scene.CreateNode("ui");
    ui.Add<UIRoot>();
    Node& panel = ui.AddChild("panel");
    auto& panelRect = panel.Add<RectTransform>();
    panelRect.size = {400, 200};
    panelRect.anchor = {1, 1};  // top-right corner of the root
    panelRect.anchoredPosition = {-200, -100};
    panel.SetLocalScale({2, 2, 1});
    Node& button = panel.AddChild("button");
    auto& rect = button.Add<RectTransform>();
    rect.size = {50, 20};
    rect.anchor = {0, 0.5f};  // left edge of the panel
    rect.anchoredPosition = {25, 0};

    // The root spans 1080x1920 units, so its top-right corner is (540, 960), and the offset (-200,
    // -100) leads to (340, 860).
    EXPECT_EQ(panelRect.centreInRoot(), Vec2(340, 860));
    // 25 + the panel's left edge, both stretched by the panel's scale.
    EXPECT_EQ(rect.centreInRoot(), Vec2(340 + (-200 + 25) * 2, 860));
    EXPECT_EQ(rect.scaleInRoot(), Vec2(2, 2));
    const Vec2 centrePx = ui.Get<UIRoot>()->UIToScreen(rect.centreInRoot());
    struct Probe {
        Vec2 offsetUnits;
        bool inside;
    };
    // The button is 50x20 units and is doubled by the panel, so it reaches 50 units sideways and
    // 20 up or down from its centre. That is why 49 hits and 51 misses.
    const Probe probes[] = {
        {{0, 0}, true}, {{49, 19}, true}, {{-49, -19}, true}, {{51, 0}, false}, {{0, 21}, false}, {{-60, 0}, false},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(rect.Contains(centrePx + 0.5f * p.offsetUnits), p.inside) << p.offsetUnits.x << ", " << p.offsetUnits.y;
}

TEST(RectTransformTest, OutsideAnInterfaceRootNothingIsHit) {
    Scene scene;
    auto& rect = scene.CreateNode("loose").Add<RectTransform>();
    EXPECT_EQ(rect.root(), nullptr);
    EXPECT_FALSE(rect.Contains({540, 960}));
}

}  // namespace
}  // namespace chiselry
