/*
 * Lays out the built interface, measures how far one top element and one bottom element sit from
 * their screen edges, and repeats that at other window shapes. The layout at 540 x 960 supplies
 * the baseline gaps; each case must reproduce them times its scale. After a size change,
 * fit.Update and then a frame must run before positions are read.
 */
#include "app/interface_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "content/interface_builder.h"
#include "platform/node.h"
#include "platform/rect_transform.h"
#include "platform/scene.h"
#include "screens/gui_controller.h"
#include "screens/hints_canvas.h"

namespace chiselry {
namespace {

// The top of a rectangle and the bottom, in screen pixels from the bottom-left.
struct Span {
    float top, bottom;
};
Span OnScreen(const RectTransform& rect) {
    // size is in the element's own units, so it is scaled to root units before UIToScreen turns
    // the edges into pixels.
    const Vec2 half = 0.5f * rect.size * rect.scaleInRoot();
    const UIRoot& root = *rect.root();
    return {root.UIToScreen(rect.centreInRoot() + Vec2(0, half.y)).y, root.UIToScreen(rect.centreInRoot() - Vec2(0, half.y)).y};
}

TEST(InterfaceFitTest, EdgesStayAtTheEdgesWhenTheWindowChangesShape) {
    Scene scene;
    scene.screen() = {540, 960};
    const GameInterface ui = BuildGameInterface(scene);
    InterfaceFit fit(*ui.root);
    scene.RunFrame(1 / 60.0f);
    const RectTransform& coins = *ui.root->Find("Counters/Coins")->Get<RectTransform>();
    const RectTransform& hint = *ui.hints->gameplayHints[0]->node().Find("Panel")->Get<RectTransform>();
    const float coinsGap = 960 - OnScreen(coins).top;
    const float hintGap = OnScreen(hint).bottom;
    ASSERT_GT(coinsGap, 0);
    ASSERT_GT(hintGap, 0);

    struct Case {
        int width, height;
    };
    // The baseline scale is 960 / 1920 = 0.5, hence the division by 0.5 below. At 400 x 960 the
    // width decides: 400 / 1080 = 0.370, so the gaps shrink to about 0.741 of the baseline.
    for (const Case c : {Case{400, 960}, Case{1280, 1024}, Case{540, 960}, Case{300, 1200}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        scene.screen() = {c.width, c.height};
        fit.Update();
        scene.RunFrame(1 / 60.0f);
        // The gaps scale with the interface, which fits the reference area to the screen.
        const float scale = std::min(static_cast<float>(c.width) / 1080, static_cast<float>(c.height) / 1920) / 0.5f;
        EXPECT_NEAR(static_cast<float>(c.height) - OnScreen(coins).top, coinsGap * scale, 1.0f);
        EXPECT_NEAR(OnScreen(hint).bottom, hintGap * scale, 1.0f);
    }
}

}  // namespace
}  // namespace chiselry
