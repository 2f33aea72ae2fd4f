/*
 * Checks the easing curves that map a time from 0 to 1 onto progress. Rules shared by the curves
 * are tested over one table of enum values: exact ends, clamping outside the range, and the
 * symmetry within each family. A few curves are then pinned to known values at the half-way point.
 */
#include "platform/easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace chiselry {
namespace {

// Linear stands alone at index 0 and families of three follow. The symmetry test steps through the
// table by index, so a new curve must keep this grouping.
constexpr Ease kAll[] = {
    Ease::Linear,    Ease::InSine,     Ease::OutSine,     Ease::InOutSine,    Ease::InQuad,   Ease::OutQuad,
    Ease::InOutQuad, Ease::InCubic,    Ease::OutCubic,    Ease::InOutCubic,   Ease::InQuart,  Ease::OutQuart,
    Ease::InOutQuart, Ease::InQuint,   Ease::OutQuint,    Ease::InOutQuint,   Ease::InExpo,   Ease::OutExpo,
    Ease::InOutExpo, Ease::InCirc,     Ease::OutCirc,     Ease::InOutCirc,    Ease::InBack,   Ease::OutBack,
    Ease::InOutBack, Ease::InElastic,  Ease::OutElastic,  Ease::InOutElastic, Ease::InBounce, Ease::OutBounce,
    Ease::InOutBounce,
};

std::string Name(Ease e) { return "curve " + std::to_string(static_cast<int>(e)); }

TEST(EasingTest, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (Ease e : kAll) {
        // The ends are compared exactly, with no tolerance for rounding.
        EXPECT_EQ(Evaluate(e, 0), 0) << Name(e);
        EXPECT_EQ(Evaluate(e, 1), 1) << Name(e);
        EXPECT_EQ(Evaluate(e, -0.5f), 0) << Name(e) << " before the start";
        EXPECT_EQ(Evaluate(e, 1.5f), 1) << Name(e) << " past the end";
    }
}

// The enum lists each family as In, Out, InOut; Out is In mirrored, and InOut is half way at 0.5.
TEST(EasingTest, OutMirrorsInAndInOutIsHalfWayInTheMiddle) {
    // Starts after Linear; with 31 entries the last family takes indices 28, 29 and 30.
    for (int family = 1; family + 2 < static_cast<int>(std::size(kAll)); family += 3) {
        const Ease in = kAll[family], out = kAll[family + 1], inOut = kAll[family + 2];
        for (float t : {0.1f, 0.25f, 0.4f, 0.6f, 0.85f})
            EXPECT_NEAR(Evaluate(out, t), 1 - Evaluate(in, 1 - t), 1e-5f) << Name(out) << " at " << t;
        EXPECT_NEAR(Evaluate(inOut, 0.5f), 0.5f, 1e-5f) << Name(inOut);
    }
}

TEST(EasingTest, KnownValuesHalfWay) {
    struct Case {
        Ease ease;
        float expected;
    };
    // InBack gives 0.3377 - 0.4254 = -0.0877, so results may leave the 0 to 1 range between the
    // ends. The two bounce values add up to 1, as mirrored curves must at 0.5.
    const Case cases[] = {
        {Ease::Linear, 0.5f},
        {Ease::InQuad, 0.25f},
        {Ease::OutQuad, 0.75f},
        {Ease::InCubic, 0.125f},
        {Ease::InQuart, 0.0625f},
        {Ease::InQuint, 0.03125f},
        {Ease::InSine, 1 - std::sqrt(0.5f)},
        {Ease::InExpo, 0.03125f},
        {Ease::InCirc, 1 - std::sqrt(0.75f)},
        {Ease::InBack, 2.70158f * 0.125f - 1.70158f * 0.25f},  // dips below zero
        {Ease::OutBounce, 0.765625f},
        {Ease::InBounce, 0.234375f},
    };
    for (const Case& c : cases) EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.expected, 1e-5f) << Name(c.ease);
}

}  // namespace
}  // namespace chiselry
