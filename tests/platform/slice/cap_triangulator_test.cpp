/*
 * Triangulates a set of polygons and judges the result by counting directed edges. Each case's
 * loops are flattened into shared points, point indices and loop starts, the form Triangulate
 * takes, and the same walk sums the signed area and records the boundary edges. The triangles must
 * then give back that area and that boundary.
 */
#include "platform/slice/cap_triangulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace chiselry {
namespace {

struct Polygon {
    const char* name;
    std::vector<std::vector<Vec2>> loops;  // outer counter-clockwise, holes clockwise
};

// Corners run counter-clockwise from lo; a hole is reversed, so its signed area is negative and is
// taken off the outer's.
std::vector<Vec2> Square(Vec2 lo, Vec2 hi, bool hole = false) {
    std::vector<Vec2> s{lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    if (hole) std::reverse(s.begin(), s.end());
    return s;
}

const Polygon kPolygons[] = {
    {"Comb", {{{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}}},
    {"CollinearPointsKept", {{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}}},
    {"TwoHoles", {Square({0, 0}, {6, 3}), Square({1, 1}, {2, 2}, true), Square({4, 1}, {5, 2}, true)}},
    {"HolesSideBySide", {Square({0, 0}, {6, 3}), Square({1, 1}, {3, 2}, true), Square({3.5f, 1}, {5, 2}, true)}},
    {"HoleTouchingTheOuterAtAPoint", {{{0, 0}, {2, 0}, {4, 0}, {4, 4}, {0, 4}}, {{2, 0}, {1, 1}, {2, 2}, {3, 1}}}},
    {"IslandInAHole", {Square({0, 0}, {6, 6}), Square({1, 1}, {5, 5}, true), Square({2, 2}, {4, 4})}},
    {"TwoSeparateParts", {Square({0, 0}, {1, 1}), Square({2, 0}, {3, 1})}},
};

class CapTriangulatorTest : public ::testing::TestWithParam<Polygon> {};

// Each loop edge once in its own direction and never the other way, each inner edge once each way, every
// triangle counter-clockwise, and the area that of the loops.
TEST_P(CapTriangulatorTest, TrianglesCloseTheLoopsExactly) {
    std::vector<Vec2> points;
    // Loop k covers loopPoints from loopStarts[k] up to loopStarts[k + 1], so there is one more
    // start than there are loops.
    std::vector<uint32_t> loopPoints, loopStarts{0};
    double loopArea = 0;
    std::map<std::pair<uint32_t, uint32_t>, int> boundary;
    for (const auto& loop : GetParam().loops) {
        for (size_t i = 0; i < loop.size(); ++i) {
            // Points shared between loops (a touching hole) are one point.
            uint32_t id = uint32_t(std::find(points.begin(), points.end(), loop[i]) - points.begin());
            // When the point is new, find returned end, and id is already the index push_back will
            // give it.
            if (id == points.size()) points.push_back(loop[i]);
            loopPoints.push_back(id);
            const Vec2 a = loop[i], b = loop[(i + 1) % loop.size()];
            // Signed area by the shoelace sum. For TwoHoles it comes to 18 - 1 - 1 = 16.
            loopArea += 0.5 * (double(a.x) * b.y - double(b.x) * a.y);
        }
        loopStarts.push_back(uint32_t(loopPoints.size()));
        // The end of this loop was just pushed, so its start is the last entry but one. The final
        // point pairs with that start to close the loop.
        for (uint32_t i = loopStarts[loopStarts.size() - 2]; i < loopStarts.back(); ++i)
            ++boundary[{loopPoints[i],
                        loopPoints[i + 1 == loopStarts.back() ? loopStarts[loopStarts.size() - 2] : i + 1]}];
    }

    CapTriangulator triangulator;
    std::vector<uint32_t> triangles;
    triangulator.Triangulate(points, loopPoints, loopStarts, triangles);

    ASSERT_EQ(triangles.size() % 3, 0u);
    double area = 0;
    std::map<std::pair<uint32_t, uint32_t>, int> edges;
    for (size_t t = 0; t < triangles.size(); t += 3) {
        const Vec2 a = points[triangles[t]], b = points[triangles[t + 1]], c = points[triangles[t + 2]];
        const double twice = (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
        // Zero passes, so a flat triangle over collinear points is accepted, while a clockwise one
        // fails.
        EXPECT_GE(twice, 0) << "triangle " << t / 3;
        area += twice / 2;
        for (int k = 0; k < 3; ++k) ++edges[{triangles[t + k], triangles[t + (k + 1) % 3]}];
    }
    EXPECT_NEAR(area, loopArea, 1e-9);
    for (const auto& [e, n] : edges) {
        const auto reverse = edges.find({e.second, e.first});
        const bool onBoundary = boundary.count(e) > 0;
        EXPECT_EQ(n, 1) << e.first << "-" << e.second;
        EXPECT_EQ(reverse != edges.end(), !onBoundary) << e.first << "-" << e.second;
    }
    // The checks above visit just the edges that triangles have; this pass finds loop edges that
    // no triangle uses.
    for (const auto& [e, n] : boundary)
        EXPECT_EQ(edges.count(e), 1u) << "loop edge " << e.first << "-" << e.second << " left open";
}

INSTANTIATE_TEST_SUITE_P(Slice, CapTriangulatorTest, ::testing::ValuesIn(kPolygons),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace chiselry
