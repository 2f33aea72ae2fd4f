/*
 * Runs the int, float and long components against an in-memory store to pin down how a number is
 * loaded, set, saved and refused. Held values are compared as variants, so a check fails on the
 * wrong number type as well as on the wrong number. Write and save counts on the store show which
 * calls reach it, and the log shows that a refusal is reported.
 */
#include "progress/stored_number.h"

#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/scene.h"
#include "platform/store/memory_preference_store.h"

namespace chiselry {
namespace {

class StoredNumberTest : public ::testing::Test {
protected:
    void SetUp() override { scene.SetPreferences(&store); }

    // The store comes before the scene so that it outlives it, and the scene before the node that
    // it creates.
    MemoryPreferenceStore store;
    Scene scene;
    Node& node = scene.CreateNode("values");
    MemoryLogSink log;
};

TEST_F(StoredNumberTest, LoadTakesTheStoredNumberElseTheDefaultInTheKindsType) {
    auto& coins = node.Add<StoredInt>("coins");
    auto& speed = node.Add<StoredFloat>("speed");
    auto& seconds = node.Add<StoredLong>("seconds");
    EXPECT_EQ(coins.GetValue(), StoredObject(int32_t{0}));  // before the first load
    EXPECT_EQ(speed.GetValue(), StoredObject(0.0f));
    EXPECT_EQ(seconds.GetValue(), StoredObject(int64_t{0}));

    coins.Load();
    // The default is given as an int and must be held as a float: a variant holding int 3 would
    // not equal 3.0f.
    speed.Load(3);
    seconds.Load(-5);
    EXPECT_EQ(coins.GetValue(), StoredObject(int32_t{0}));
    EXPECT_EQ(speed.GetValue(), StoredObject(3.0f));
    EXPECT_EQ(seconds.GetValue(), StoredObject(int64_t{-5}));  // widened with its sign

    store.SetInt("coins", 20);
    store.SetFloat("speed", 0.25f);
    // Nine billion does not fit in 32 bits, so a long that passed through an int on the way would
    // come back changed.
    store.SetLong("seconds", 9'000'000'000);
    // The same components load again, and now the stored numbers win over both the defaults and
    // what was held before.
    coins.Load(7);
    speed.Load(3);
    seconds.Load(-5);
    EXPECT_EQ(coins.GetValue(), StoredObject(int32_t{20}));
    EXPECT_EQ(speed.GetValue(), StoredObject(0.25f));
    EXPECT_EQ(seconds.GetValue(), StoredObject(int64_t{9'000'000'000}));
}

TEST_F(StoredNumberTest, LoadingNeverWrites) {
    node.Add<StoredInt>("coins").Load(4);
    node.Add<StoredFloat>("speed").Load();
    EXPECT_EQ(store.writeCount(), 0);
    // Taking the default 4 leaves the key absent, so a later load may still use another default.
    EXPECT_FALSE(store.HasKey("coins"));
}

// A scalar set goes to the store at once and leaves saving to the store.
TEST_F(StoredNumberTest, SetValueWritesAtOnceWithoutAskingTheStoreToSave) {
    auto& coins = node.Add<StoredInt>("coins");
    auto& speed = node.Add<StoredFloat>("speed");
    auto& seconds = node.Add<StoredLong>("seconds");
    ASSERT_TRUE(coins.SetValue(int32_t{-30}));
    ASSERT_TRUE(speed.SetValue(2.5f));
    ASSERT_TRUE(seconds.SetValue(int64_t{1} << 40));
    EXPECT_EQ(store.GetInt("coins"), -30);
    EXPECT_EQ(store.GetFloat("speed"), 2.5f);
    EXPECT_EQ(store.GetLong("seconds"), int64_t{1} << 40);
    EXPECT_EQ(coins.GetValue(), StoredObject(int32_t{-30}));
    EXPECT_EQ(store.saveCount(), 0);

    store.SetInt("coins", 99);  // Save() writes the held value, not whatever the store has
    coins.Save();
    EXPECT_EQ(store.GetInt("coins"), -30);
}

struct WrongValue {
    const char* name;
    StoredObject obj;
};

// Each kind takes exactly its own type; anything else changes nothing, anywhere.
TEST_F(StoredNumberTest, AValueOfAnotherTypeIsRefused) {
    // This array and the next run in parallel: entry k of the second has the type that component k
    // accepts.
    StoredValue* kinds[] = {&node.Add<StoredInt>("i"), &node.Add<StoredFloat>("f"), &node.Add<StoredLong>("l")};
    const StoredObject right[] = {int32_t{5}, 5.0f, int64_t{5}};
    const WrongValue wrong[] = {{"int", int32_t{9}},
                                {"float", 9.0f},
                                {"long", int64_t{9}},
                                {"list", std::make_shared<IntList>(IntList{9})},
                                {"map", std::make_shared<IntMap>()},
                                {"float map", std::make_shared<FloatMap>()}};
    for (int k = 0; k < 3; ++k) {
        // Sets a known 5 first, so that each refusal below can be checked against a value that
        // must survive it.
        ASSERT_TRUE(kinds[k]->SetValue(right[k]));
        for (const auto& w : wrong) {
            // The variant index identifies the type, so this skips the one value that the
            // component would accept, leaving five refusals for each kind.
            if (w.obj.index() == right[k].index()) continue;
            const int writes = store.writeCount();
            log.Clear();
            EXPECT_FALSE(kinds[k]->SetValue(w.obj)) << kinds[k]->storeKey << " took a " << w.name;
            EXPECT_EQ(kinds[k]->GetValue(), right[k]);
            EXPECT_EQ(store.writeCount(), writes);
            ASSERT_EQ(log.entries.size(), 1u);
            EXPECT_EQ(log.entries[0].level, LogLevel::Error);
        }
    }
    // The stored numbers are still the accepted fives after all fifteen refusals.
    EXPECT_EQ(store.GetInt("i"), 5);
    EXPECT_EQ(store.GetFloat("f"), 5.0f);
    EXPECT_EQ(store.GetLong("l"), 5);
}

}  // namespace
}  // namespace chiselry
