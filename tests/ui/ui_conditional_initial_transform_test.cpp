/*
 * Checks when a conditional record accepts the current screen, by comparing width divided by
 * height on both sides.
 */
#include "ui/ui_conditional_initial_transform.h"

#include <gtest/gtest.h>

#include "ui/ui_test_scene.h"

namespace chiselry {
namespace {

TEST(UIConditionalInitialTransformTest, MatchesScreensStrictlyWithinATenthOfItsAspect) {
    struct Case {
        Vec2 resolution;
        int width, height;
        bool matches;
    };
    // 16:9 is 1.7778, so screens from about 1.678 to 1.878 match; 1:1 shows the strict bound.
    for (const Case c : {Case{{16, 9}, 1920, 1080, true}, Case{{16, 9}, 1678, 1000, true}, Case{{16, 9}, 1677, 1000, false},
                         Case{{16, 9}, 1877, 1000, true}, Case{{16, 9}, 1879, 1000, false}, Case{{16, 9}, 1080, 1920, false},
                         Case{{9, 16}, 1080, 1920, true}, Case{{1, 1}, 1099, 1000, true}, Case{{1, 1}, 1100, 1000, false},
                         Case{{1, 1}, 900, 1000, false}}) {
        uitest::UIScene ui;
        // The screen is set before the question is asked; the root can stay inactive, as no
        // activation hook is needed for the answer.
        ui.scene.screen() = {c.width, c.height};
        auto& record = ui.AddRect(ui.root, "e").Add<UIConditionalInitialTransform>();
        record.Resolution = c.resolution;
        // 1678x1000 lies 0.0998 from 1.7778 and matches, 1677x1000 lies 0.1008 away and does not;
        // 1100x1000 is a full 0.1 from 1, which already fails.
        EXPECT_EQ(record.MeetsTheRequirements(), c.matches) << c.resolution.x << ":" << c.resolution.y << " on " << c.width << "x" << c.height;
    }
}

}  // namespace
}  // namespace chiselry
