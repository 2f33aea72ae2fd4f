#include "app/edge_smoothing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace chiselry {
namespace {

constexpr uint8_t kInside[4] = {230, 200, 60, 255};
constexpr uint8_t kOutside[4] = {30, 40, 90, 255};

// A picture of a shape, each pixel either inside or outside by its centre (as one sample a pixel draws
// it), or with its share of 8 x 8 samples inside (the picture full multisampling approaches).
Texture Draw(int width, int height, const std::function<bool(float, float)>& inside, bool covered) {
    Texture t(width, height);
    const int grid = covered ? 8 : 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int hits = 0;
            for (int j = 0; j < grid; ++j)
                for (int i = 0; i < grid; ++i)
                    hits += inside(static_cast<float>(x) + (static_cast<float>(i) + 0.5f) / static_cast<float>(grid),
                                   static_cast<float>(y) + (static_cast<float>(j) + 0.5f) / static_cast<float>(grid));
            uint8_t* p = &t.pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            for (int k = 0; k < 4; ++k)
                p[k] = static_cast<uint8_t>((kInside[k] * hits + kOutside[k] * (grid * grid - hits) + grid * grid / 2) / (grid * grid));
        }
    return t;
}

long Difference(const Texture& a, const Texture& b) {
    long sum = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) sum += std::abs(a.pixels[i] - b.pixels[i]);
    return sum;
}

int MostDifference(const Texture& a, const Texture& b) {
    int most = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) most = std::max(most, std::abs(a.pixels[i] - b.pixels[i]));
    return most;
}

// Slanted edges, each way up, and a round silhouette: smoothing brings the one-sample picture well nearer
// the covered one (less so at 45 degrees, where the staircase's runs are a pixel long), and changes
// nothing away from the edge.
TEST(SmoothEdgesTest, SlantedEdgesComeOutNearerTheirCoverage) {
    constexpr int kSize = 64;
    const struct {
        const char* what;
        std::function<bool(float, float)> inside;
    } cases[] = {
        {"a nearly level edge", [](float x, float y) { return y < 20 + x * 0.2f; }},
        {"a nearly upright edge", [](float x, float y) { return x < 20 + y * 0.2f; }},
        {"a diagonal", [](float x, float y) { return y < x * 0.9f + 3; }},
        {"a steep edge the other way", [](float x, float y) { return x > 50 - y * 0.4f; }},
        {"a disc", [](float x, float y) { return std::hypot(x - 32, y - 30) < 21; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Texture coverage = Draw(kSize, kSize, c.inside, true);
        const Texture drawn = Draw(kSize, kSize, c.inside, false);
        Texture smoothed = drawn;
        SmoothEdges(smoothed);
        const long before = Difference(drawn, coverage), after = Difference(smoothed, coverage);
        EXPECT_LT(after * 10, before * 8) << "off its coverage by " << after << " from " << before;
        // Pixels a few away from the edge, whose 8 x 8 samples all agree, keep their colour.
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                bool agree = true;
                for (int j = -3; j <= 3 && agree; ++j)
                    for (int i = -3; i <= 3 && agree; ++i)
                        agree = c.inside(static_cast<float>(x + i) + 0.5f, static_cast<float>(y + j) + 0.5f) ==
                                c.inside(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                if (!agree) continue;
                const size_t i = (static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4;
                for (size_t k = 0; k < 4; ++k) ASSERT_EQ(smoothed.pixels[i + k], drawn.pixels[i + k]) << "at " << x << ", " << y;
            }
    }
}

// What no sampling would soften stays (nearly) as drawn: flat colour, faint shading, an edge along the
// pixel grid; and pictures too small to have neighbours come to no harm.
TEST(SmoothEdgesTest, LeavesWhatIsNoSlantedEdgeAlone) {
    const struct {
        const char* what;
        int width, height;
        std::function<bool(float, float)> inside;
        int most;  // the largest change of a channel allowed
    } cases[] = {
        {"flat colour", 32, 32, [](float, float) { return true; }, 0},
        {"a level edge on the grid", 32, 32, [](float, float y) { return y < 16; }, 12},
        {"an upright edge on the grid", 32, 32, [](float x, float) { return x < 9; }, 12},
        {"a single pixel", 1, 1, [](float, float) { return true; }, 0},
        {"a single row", 17, 1, [](float x, float) { return x < 5; }, 12},
        {"a single column", 1, 17, [](float, float y) { return y < 5; }, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Texture drawn = Draw(c.width, c.height, c.inside, false);
        Texture smoothed = drawn;
        SmoothEdges(smoothed);
        EXPECT_LE(MostDifference(smoothed, drawn), c.most);
    }
    // Shading that moves a step of luma from pixel to pixel is no edge.
    Texture ramp(40, 40);
    for (size_t i = 0; i < ramp.pixels.size(); i += 4) {
        const auto x = static_cast<uint8_t>(i / 4 % 40);
        ramp.pixels[i] = static_cast<uint8_t>(60 + 3 * x), ramp.pixels[i + 1] = 80, ramp.pixels[i + 2] = 100, ramp.pixels[i + 3] = 255;
    }
    const Texture drawn = ramp;
    SmoothEdges(ramp);
    EXPECT_EQ(ramp.pixels, drawn.pixels);
}

}  // namespace
}  // namespace chiselry
