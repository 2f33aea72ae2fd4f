/*
 * Checks the made-up leagues a player competes in: their names, rivals and likes, and where the
 * player lands among them. MakeLeague derives a league from the number of levels played and a pace
 * in likes per level, with equal input giving equal output. Standings then puts the player's
 * entry, named YOU, among the rivals by likes, lowest first. The tests cover the usual climb as
 * well as the ends of the number range.
 */
#include "screens/league.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace chiselry {
namespace {

constexpr float kPace = 65;  // about what the shipped pieces draw

[[nodiscard]] std::vector<int32_t> LikesOf(const League& league) {
    std::vector<int32_t> likes;
    for (const EnemyData& rival : league.rivals) likes.push_back(rival.enemyLikes);
    return likes;
}

// How many rivals stand below the player.
[[nodiscard]] int RivalsBelow(const std::vector<EnemyData>& standings) {
    // The list runs from fewest likes to most, so the player's index is the number of rivals
    // below. This relies on no rival being called YOU, which the first test checks. -1 means the
    // player is missing.
    for (size_t i = 0; i < standings.size(); ++i)
        if (standings[i].enemyName == "YOU") return static_cast<int>(i);
    return -1;
}

TEST(LeagueTest, TheSameLevelsGiveTheSameLeagueOfFiveDifferentRivalsFewestLikesFirst) {
    for (int32_t played = 1; played <= 40; ++played) {
        SCOPED_TRACE(played);
        const League league = MakeLeague(played, kPace);
        const League again = MakeLeague(played, kPace);
        EXPECT_EQ(league.name, again.name);
        ASSERT_EQ(league.rivals.size(), static_cast<size_t>(kLeagueRivals));
        ASSERT_EQ(again.rivals.size(), league.rivals.size());
        std::set<std::string> names;
        for (size_t i = 0; i < league.rivals.size(); ++i) {
            EXPECT_EQ(league.rivals[i].enemyName, again.rivals[i].enemyName);
            EXPECT_EQ(league.rivals[i].enemyLikes, again.rivals[i].enemyLikes);
            EXPECT_NE(league.rivals[i].enemyName, "YOU");
            EXPECT_FALSE(league.rivals[i].enemyName.empty());
            names.insert(league.rivals[i].enemyName);
            if (i > 0) {
                // Strictly more, so at an ordinary pace no two rivals tie and every place can be
                // reached separately.
                EXPECT_GT(league.rivals[i].enemyLikes, league.rivals[i - 1].enemyLikes);
            }
        }
        EXPECT_EQ(names.size(), league.rivals.size());
    }
}

TEST(LeagueTest, EveryFiveLevelsTheLeagueChangesItsTitleAndItsRivals) {
    struct Case {
        int32_t played;
        const char* title;
    };
    // Counts below 1 fall into the first league. Once the titles run out the last one is numbered:
    // 26 to 30 is the first EBONY LEAGUE, 31 opens number 2, and 51, five leagues later, number 6.
    for (const Case& c : {Case{-7, "PINE LEAGUE"}, Case{0, "PINE LEAGUE"}, Case{1, "PINE LEAGUE"}, Case{5, "PINE LEAGUE"},
                          Case{6, "BIRCH LEAGUE"}, Case{11, "OAK LEAGUE"}, Case{26, "EBONY LEAGUE"},
                          Case{30, "EBONY LEAGUE"}, Case{31, "EBONY LEAGUE 2"}, Case{51, "EBONY LEAGUE 6"}})
        EXPECT_EQ(MakeLeague(c.played, kPace).name, c.title) << c.played;

    // Within a league the rivals keep their names; the next league brings others.
    int changed = 0;
    // Visits the first level of ten leagues: 1, 6, 11 and so on up to 46.
    for (int32_t first = 1; first <= 46; first += kLevelsPerLeague) {
        const League opening = MakeLeague(first, kPace);
        for (int32_t played = first + 1; played < first + kLevelsPerLeague; ++played)
            for (size_t i = 0; i < opening.rivals.size(); ++i)
                EXPECT_EQ(MakeLeague(played, kPace).rivals[i].enemyName, opening.rivals[i].enemyName) << played;
        const League next = MakeLeague(first + kLevelsPerLeague, kPace);
        // Compares names place by place. Only the total has to be above zero, so a name may turn
        // up again in the next league.
        for (size_t i = 0; i < opening.rivals.size(); ++i) changed += next.rivals[i].enemyName != opening.rivals[i].enemyName;
    }
    EXPECT_GT(changed, 0);
}

TEST(LeagueTest, RivalsGainLikesEveryLevelAndMoreWithEachLeague) {
    // At a pace of 5 the steps between levels are small, so this also catches growth that rounding
    // to whole likes would swallow.
    for (const float pace : {5.0f, kPace, 400.0f}) {
        for (int32_t played = 1; played <= 60; ++played) {
            const std::vector<int32_t> now = LikesOf(MakeLeague(played, pace));
            const std::vector<int32_t> next = LikesOf(MakeLeague(played + 1, pace));
            // Compares the same place on both sides. From level 5 to 6 these are different
            // leagues, and the new rival must still have more than the old one.
            for (size_t i = 0; i < now.size(); ++i) EXPECT_GT(next[i], now[i]) << pace << " " << played << " " << i;
        }
    }
}

// A player who earns the usual likes every level passes one rival a level, from fifth place after a
// league's first level to the top after its fifth, and starts a new league near its bottom again.
TEST(LeagueTest, APlayerOnPaceClimbsOnePlaceALevelThroughEachLeague) {
    for (const float pace : {45.0f, kPace, 150.0f}) {
        for (int32_t played = 1; played <= 30; ++played) {
            const auto likes = static_cast<int32_t>(std::lround(pace * static_cast<float>(played)));
            const int below = RivalsBelow(Standings(MakeLeague(played, pace), likes));
            // Level 1 leaves one rival below, level 5 all five, and level 6 one again. At pace 65,
            // level 7 gives 455 likes and (7 - 1) % 5 + 1 = 2 rivals below.
            EXPECT_EQ(below, (played - 1) % kLevelsPerLeague + 1) << pace << " " << played;
        }
    }
}

TEST(LeagueTest, ThePlayerStandsAmongTheRivalsByLikesAndBelowARivalItOnlyTies) {
    const League league{"TEST LEAGUE", {{"A", 10}, {"B", 20}, {"C", 30}, {"D", 40}, {"E", 50}}};
    struct Case {
        int32_t likes;
        int below;
    };
    // 30 likes tie with C, so only A and B are below; one more like passes C and makes it 3.
    for (const Case& c : {Case{std::numeric_limits<int32_t>::min(), 0}, Case{0, 0}, Case{10, 0}, Case{11, 1},
                          Case{30, 2}, Case{31, 3}, Case{50, 4}, Case{51, 5}, Case{std::numeric_limits<int32_t>::max(), 5}}) {
        SCOPED_TRACE(c.likes);
        const std::vector<EnemyData> standings = Standings(league, c.likes);
        ASSERT_EQ(standings.size(), 6u);
        EXPECT_EQ(RivalsBelow(standings), c.below);
        EXPECT_EQ(standings[static_cast<size_t>(c.below)].enemyLikes, c.likes);
        std::vector<std::string> rivals;
        for (const EnemyData& entry : standings)
            if (entry.enemyName != "YOU") rivals.push_back(entry.enemyName);
        // With the player taken out, the rivals must be complete and in their old order.
        EXPECT_EQ(rivals, (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    }
}

// Stored values can hold anything: the league still makes sense at the ends of the range.
TEST(LeagueTest, ExtremeLevelsAndPacesGiveLikesWithinRange) {
    struct Case {
        int32_t played;
        float pace;
    };
    // The ends of the level range, a pace of zero, a negative one, one that is not a number, and
    // one whose likes would far exceed a 32-bit integer.
    for (const Case& c : {Case{std::numeric_limits<int32_t>::max(), kPace}, Case{std::numeric_limits<int32_t>::min(), kPace},
                          Case{3, 0}, Case{3, -10}, Case{3, std::nanf("")}, Case{1000, 1e30f}}) {
        SCOPED_TRACE(c.played);
        const std::vector<int32_t> likes = LikesOf(MakeLeague(c.played, c.pace));
        ASSERT_EQ(likes.size(), static_cast<size_t>(kLeagueRivals));
        for (size_t i = 0; i < likes.size(); ++i) {
            EXPECT_GE(likes[i], 0);
            if (i > 0) {
                // Equal likes are allowed here, unlike at an ordinary pace, since values held at
                // an end of the range can coincide.
                EXPECT_GE(likes[i], likes[i - 1]);
            }
        }
    }
}

}  // namespace
}  // namespace chiselry
