// The paint layout: every texel of a part's texture lies on one place of its surface.
#include "tools/uv_charts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace chiselry::tools {
namespace {

// A ramp winding one and a half turns round the y axis, climbing gently: every face looks up, the ramp is
// all of a piece, and seen from above its second turn lies over its first, as a surface folding back on
// itself does.
Mesh Ramp() {
    Mesh m;
    m.submeshes.resize(1);
    const int steps = 120;
    for (int i = 0; i <= steps; ++i) {
        const float angle = 3 * std::numbers::pi_v<float> * static_cast<float>(i) / steps;
        const float height = 0.2f * angle;
        for (const float r : {0.5f, 1.0f}) {
            m.positions.push_back({r * std::cos(angle), height, r * std::sin(angle)});
            m.normals.push_back(kUp);
        }
    }
    for (uint32_t i = 0; i < steps; ++i) {
        const uint32_t a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
        m.submeshes[0].insert(m.submeshes[0].end(), {a, c, b, b, c, d});  // wound to face up
    }
    return m;
}

TEST(UvChartsTest, AFoldedSurfaceGetsChartsThatDoNotOverlap) {
    Mesh ramp = Ramp();
    LayOutUv1(ramp);
    ASSERT_EQ(ramp.uv1.size(), ramp.positions.size());
    EXPECT_EQ(OverlappingUv1Texels(ramp, 256), 0);
}

}  // namespace
}  // namespace chiselry::tools
