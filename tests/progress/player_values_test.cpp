#include "progress/player_values.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/scene.h"
#include "platform/store/memory_preference_store.h"
#include "platform/store/sqlite_preference_store.h"
#include "platform/store/temp_dir.h"

namespace chiselry {
namespace {

class PlayerValuesTest : public ::testing::Test {
protected:
    // One run of the game: a scene on the given store with the standard registry.
    struct Run {
        explicit Run(PreferenceStore& store) {
            scene.SetPreferences(&store);
            vals = &AddPlayerValues(scene.CreateNode("player"));
        }
        Scene scene;
        PlayerValues* vals = nullptr;
    };

    MemoryPreferenceStore store;
};

TEST_F(PlayerValuesTest, AFirstRunStartsFromZeros) {
    Run run(store);
    for (auto t : {ValueType::Coins, ValueType::Diamonds, ValueType::Likes, ValueType::Level}) {
        EXPECT_EQ(run.vals->GetValue(t), 0);
    }
    EXPECT_EQ(run.scene.services().Find<PlayerValues>(), run.vals);
    EXPECT_EQ(store.writeCount(), 0);
}

// The values are there as soon as the registry exists, before any start-of-play step.
TEST_F(PlayerValuesTest, TheStoredValuesAreLoadedAtCreation) {
    store.SetInt("coins", 20);
    store.SetInt("diamonds", 3);
    store.SetInt("likes", 30);
    store.SetInt("level", 4);
    Run run(store);
    EXPECT_EQ(run.vals->GetTotalCoins(), 20);
    EXPECT_EQ(run.vals->GetValue(ValueType::Diamonds), 3);
    EXPECT_EQ(run.vals->GetValue(ValueType::Likes), 30);
    EXPECT_EQ(run.vals->GetValue(ValueType::Level), 4);
}

TEST_F(PlayerValuesTest, EveryChangeIsInTheStoreAtOnce) {
    store.SetInt("likes", 30);
    store.SetInt("coins", 20);
    Run run(store);

    run.vals->IncreaseValue(ValueType::Likes, 120);
    EXPECT_EQ(store.GetInt("likes"), 150);
    run.vals->DecreaseCoins(50);
    EXPECT_EQ(store.GetInt("coins"), -30);  // no lower limit
    run.vals->IncreaseTotalCoins(100);
    EXPECT_EQ(store.GetInt("coins"), 70);
    run.vals->SetValue(ValueType::Level, 4, false);  // written although save is false
    EXPECT_EQ(store.GetInt("level"), 4);
    EXPECT_EQ(store.saveCount(), 0);
    EXPECT_EQ(run.vals->GetValue(ValueType::Level), 4);
}

struct Overflow {
    int32_t start;
    bool increase;  // increaseTotalCoins, else decreaseCoins
    int32_t amount;
    int32_t expected;
};

// Totals stop at the ends of the 32-bit range rather than wrapping round to the other sign.
TEST_F(PlayerValuesTest, TotalsStopAtTheEndsOfTheRange) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    const Overflow cases[] = {
        {kMax - 10, true, 100, kMax},
        {kMin + 10, false, 100, kMin},
        {0, false, kMin, kMax},     // minus the most negative number
        {-1, false, kMin, kMax},    // exactly the top, no clamping needed
        {kMin, true, kMax, -1},
    };
    for (const auto& c : cases) {
        store.SetInt("coins", c.start);
        Run run(store);
        if (c.increase) {
            run.vals->IncreaseTotalCoins(c.amount);
        } else {
            run.vals->DecreaseCoins(c.amount);
        }
        EXPECT_EQ(store.GetInt("coins"), c.expected) << c.start << (c.increase ? " + " : " - ") << c.amount;
    }
    store.SetInt("likes", kMax);
    Run run(store);
    run.vals->IncreaseValue(ValueType::Likes, 1);
    EXPECT_EQ(run.vals->GetValue(ValueType::Likes), kMax);
}

TEST_F(PlayerValuesTest, SaveValueWritesTheHeldValue) {
    Run run(store);
    run.vals->SetValue(ValueType::Diamonds, 6, false);
    store.SetInt("diamonds", 1);
    run.vals->SaveValue(ValueType::Diamonds);
    EXPECT_EQ(store.GetInt("diamonds"), 6);
}

// The first registry stays the scene's; a second one still loads its own values.
TEST_F(PlayerValuesTest, ASecondRegistryLoadsButLeavesTheScenesRegistry) {
    store.SetInt("other.coins", 9);
    Run run(store);
    Node& second = run.scene.CreateNode("second");
    PlayerValues::Values values;
    const char* keys[] = {"other.coins", "other.diamonds", "other.likes", "other.level"};
    for (int t = 0; t < kValueTypeCount; ++t) values[static_cast<std::size_t>(t)] = &second.Add<StoredInt>(keys[t]);
    auto& other = second.Add<PlayerValues>(values);

    EXPECT_EQ(run.scene.services().Find<PlayerValues>(), run.vals);
    EXPECT_EQ(other.GetTotalCoins(), 9);
    EXPECT_EQ(run.vals->GetTotalCoins(), 0);
}

// A registry on a node that starts inactive loads when the node first becomes active.
TEST_F(PlayerValuesTest, AnInactiveRegistryLoadsWhenActivated) {
    store.SetInt("coins", 12);
    Scene scene;
    scene.SetPreferences(&store);
    Node& node = scene.CreateNode("player");
    node.SetActive(false);
    PlayerValues& vals = AddPlayerValues(node);
    EXPECT_EQ(scene.services().Find<PlayerValues>(), nullptr);
    node.SetActive(true);
    EXPECT_EQ(scene.services().Find<PlayerValues>(), &vals);
    EXPECT_EQ(vals.GetTotalCoins(), 12);
}

TEST_F(PlayerValuesTest, TheRegistryIsTheScenesUntilItGoesAndEachSceneHasItsOwn) {
    Run run(store);
    Run other(store);
    EXPECT_EQ(other.scene.services().Find<PlayerValues>(), other.vals);
    run.scene.Destroy(run.vals->node());
    run.scene.RunFrame(1.0f / 60);
    EXPECT_EQ(run.scene.services().Find<PlayerValues>(), nullptr);
    EXPECT_EQ(other.scene.services().Find<PlayerValues>(), other.vals);
}

// Through the real file: what one run sets, the next run starts from.
TEST_F(PlayerValuesTest, TheNextRunStartsWhereTheLastLeftOff) {
    testing::TempDir dir;
    const SqlitePreferenceStore::Settings settings{.databasePath = dir / "prefs.db", .keyPath = {}};
    {
        auto file = SqlitePreferenceStore::Open(settings);
        ASSERT_NE(file, nullptr);
        Run run(*file);
        run.vals->SetValue(ValueType::Level, 4, false);
        run.vals->IncreaseValue(ValueType::Likes, 150);
    }
    auto file = SqlitePreferenceStore::Open(settings);
    ASSERT_NE(file, nullptr);
    Run run(*file);
    EXPECT_EQ(run.vals->GetValue(ValueType::Level), 4);
    EXPECT_EQ(run.vals->GetValue(ValueType::Likes), 150);
}

}  // namespace
}  // namespace chiselry
