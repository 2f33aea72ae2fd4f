/*
 * Checks the random source in two modes: fed with a fixed list of draws, where results can be
 * worked out by hand, and seeded, where only limits, repeatability and averages can be tested.
 * SetSequence supplies the fixed draws and Seed goes back to generated ones. Index and both Range
 * overloads are steered by the same draws that Value returns.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace chiselry {
namespace {

TEST(RandomTest, FixedSequenceComesBackInOrderAndRepeats) {
    Random r;
    r.SetSequence({0.25f, 1.0f, 0.0f});
    std::vector<float> got;
    for (int i = 0; i < 7; ++i) got.push_back(r.Value());
    EXPECT_EQ(got, (std::vector<float>{0.25f, 1.0f, 0.0f, 0.25f, 1.0f, 0.0f, 0.25f}));
}

// 0.99 * 5 = 4.95 gives 4, while a draw of exactly 1.0 gives 5, which is past the end and is
// pulled back to 4. A count of 0 also gives 0, so that result alone does not prove there is an
// entry to read.
TEST(RandomTest, IndexIsTheTruncatedProductLimitedToTheLastEntry) {
    struct Case {
        float r;
        int n;
        int index;
    };
    const Case cases[] = {
        {0.0f, 5, 0}, {0.19f, 5, 0}, {0.2f, 5, 1}, {0.99f, 5, 4}, {1.0f, 5, 4}, {1.0f, 1, 0},
        {0.5f, 1, 0}, {0.5f, 2, 1},  {0.49f, 2, 0}, {0.999999f, 3, 2}, {0.5f, 0, 0},
    };
    for (const Case& c : cases) {
        Random r;
        r.SetSequence({c.r});
        EXPECT_EQ(r.Index(c.n), c.index) << "r " << c.r << " n " << c.n;
    }
}

// The draw is scaled by b - a: 0.5 over [6, 10) gives 6 + 2 = 8, and 1.0 is held to 9. An empty or
// reversed range returns its first argument, so (5, 2) gives 5.
TEST(RandomTest, IntegerRangeExcludesItsUpperBound) {
    struct Case {
        float r;
        int a, b;
        int value;
    };
    const Case cases[] = {
        {0.0f, 6, 10, 6}, {1.0f, 6, 10, 9}, {0.5f, 6, 10, 8}, {1.0f, -3, 0, -1}, {0.0f, -3, 0, -3}, {1.0f, 4, 5, 4},
        {0.7f, 5, 5, 5},  {0.7f, 5, 2, 5},
    };
    for (const Case& c : cases) {
        Random r;
        r.SetSequence({c.r});
        EXPECT_EQ(r.Range(c.a, c.b), c.value) << "r " << c.r << " [" << c.a << ", " << c.b << ")";
    }
    Random r(7);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = r.Range(6, 10);
        ASSERT_GE(v, 6);
        ASSERT_LT(v, 10);
        sawLow |= v == 6;
        sawHigh |= v == 9;
    }
    EXPECT_TRUE(sawLow && sawHigh);
}

TEST(RandomTest, FloatRangeIncludesBothEnds) {
    Random r;
    r.SetSequence({0.0f, 1.0f, 0.5f});
    EXPECT_EQ(r.Range(2.0f, 4.0f), 2.0f);
    EXPECT_EQ(r.Range(2.0f, 4.0f), 4.0f);
    EXPECT_EQ(r.Range(2.0f, 4.0f), 3.0f);
    Random seeded(3);
    for (int i = 0; i < 1000; ++i) {
        const float v = seeded.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

TEST(RandomTest, SameSeedGivesTheSameRun) {
    // Running uses up draws, so a generator has to be new or reseeded before its run can be
    // compared with another.
    auto run = [](Random& r) {
        std::vector<float> v;
        for (int i = 0; i < 20; ++i) v.push_back(r.Value());
        v.push_back(static_cast<float>(r.Index(1000)));
        v.push_back(r.InsideUnitSphere().x);
        return v;
    };
    Random a(42), b(42), c(43);
    const auto first = run(a);
    EXPECT_EQ(first, run(b));
    EXPECT_NE(first, run(c));
    a.SetSequence({0.5f});
    a.Seed(42);  // reseeding also drops a fed sequence
    EXPECT_EQ(run(a), first);
}

TEST(RandomTest, InsideUnitSphereStaysInsideAndFillsIt) {
    Random r(11);
    int inner = 0;
    Vec3 sum{0, 0, 0};
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const Vec3 p = r.InsideUnitSphere();
        ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
        inner += glm::length(p) < 0.5f;
        sum += p;
    }
    // A uniform ball has an eighth of its volume within half the radius, and its centre at the origin.
    EXPECT_NEAR(static_cast<double>(inner) / n, 0.125, 0.02);
    EXPECT_LT(glm::length(sum / float(n)), 0.03f);
    // With constant draws, a sampler that retries until a point such as (1, 1, 1) falls inside
    // would never return.
    for (const float edge : {0.0f, 1.0f}) {
        Random fixed;
        fixed.SetSequence({edge});
        EXPECT_LE(glm::length(fixed.InsideUnitSphere()), 1.0f + 1e-6f);
    }
}

}  // namespace
}  // namespace chiselry
