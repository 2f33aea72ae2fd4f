/*
 * Checks that the map iterates in first-insertion order, that overwriting a key leaves its
 * position alone, and that erasing and re-adding a key moves it last.
 */
#include "progress/ordered_map.h"

#include <gtest/gtest.h>

namespace chiselry {
namespace {

using Map = OrderedMap<int, int>;
using Pairs = std::vector<Map::Entry>;

Pairs PairsOf(const Map& map) { return {map.begin(), map.end()}; }

TEST(OrderedMapTest, KeysStayInTheOrderTheyWereFirstAdded) {
    Map map;
    map.Set(5, 2);
    map.Set(1, 7);
    // Key 9 is new here, so the sum starts from zero and stores 4.
    map[9] += 4;
    map.Set(5, 3);  // a known key keeps its place
    EXPECT_EQ(PairsOf(map), (Pairs{{5, 3}, {1, 7}, {9, 4}}));

    EXPECT_TRUE(map.Erase(1));
    EXPECT_FALSE(map.Erase(1));
    map.Set(1, 8);  // back at the end
    EXPECT_EQ(PairsOf(map), (Pairs{{5, 3}, {9, 4}, {1, 8}}));
    ASSERT_NE(map.Find(9), nullptr);
    EXPECT_EQ(*map.Find(9), 4);
    EXPECT_EQ(map.Find(2), nullptr);
}

}  // namespace
}  // namespace chiselry
