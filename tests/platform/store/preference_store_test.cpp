// What every preference store promises, checked on the memory store and on the SQLite file (there
// through a close and reopen, so the values really went through the file).

#include "platform/store/preference_store.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>

#include "platform/store/memory_preference_store.h"
#include "platform/store/sqlite_preference_store.h"
#include "platform/store/temp_dir.h"

namespace chiselry {
namespace {

using testing::TempDir;
using namespace std::string_literals;

// Opening ignores the directory and reopening does nothing, because the values live in the object
// itself and replacing it would lose them. After a reopen the tests simply go on reading the same
// store.
struct MemoryStores {
    static std::unique_ptr<PreferenceStore> Open(const TempDir&) { return std::make_unique<MemoryPreferenceStore>(); }
    static void Reopen(std::unique_ptr<PreferenceStore>&, const TempDir&) {}
};

struct SqliteStores {
    static std::unique_ptr<PreferenceStore> Open(const TempDir& dir) {
        return SqlitePreferenceStore::Open({.databasePath = dir / "prefs.db", .keyPath = {}});
    }
    static void Reopen(std::unique_ptr<PreferenceStore>& store, const TempDir& dir) {
        // The old store is destroyed before the new one is opened. Assigning straight away would
        // open the second store while the first still held the same file, so the values would not
        // have gone through a close.
        store.reset();
        store = Open(dir);
    }
};

template <typename Stores>
class PreferenceStoreTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can dereference
    // the store without checking it again.
    void SetUp() override {
        store = Stores::Open(dir);
        ASSERT_NE(store, nullptr);
    }
    // For SQLite this replaces the object, so a PreferenceStore& taken earlier dangles afterwards.
    // Tests that go on reading have to fetch the store again through this->store.
    void reopen() {
        Stores::Reopen(store, dir);
        ASSERT_NE(store, nullptr);
    }

    // Members are destroyed in reverse order, so the store closes its file before the directory
    // under it is removed. Swapping the two would delete the folder while it is in use.
    TempDir dir;
    std::unique_ptr<PreferenceStore> store;
};

struct StoreNames {
    template <typename T>
    static std::string GetName(int) {
        return std::is_same_v<T, MemoryStores> ? "Memory" : "Sqlite";
    }
};
using StoreKinds = ::testing::Types<MemoryStores, SqliteStores>;
TYPED_TEST_SUITE(PreferenceStoreTest, StoreKinds, StoreNames);

TYPED_TEST(PreferenceStoreTest, AbsentKeysReadTheCallersDefault) {
    PreferenceStore& s = *this->store;
    EXPECT_FALSE(s.HasKey("coins"));
    // Without a second argument the default is 0. The others below are nonzero, so a getter that
    // ignored its argument would show.
    EXPECT_EQ(s.GetInt("coins"), 0);
    EXPECT_EQ(s.GetInt("coins", -7), -7);
    EXPECT_EQ(s.GetFloat("coins", 2.5f), 2.5f);
    EXPECT_EQ(s.GetLong("coins", -5), -5);
    EXPECT_EQ(s.GetString("coins", "none"), "none");
}

TYPED_TEST(PreferenceStoreTest, ExtremeValuesComeBackExactly) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The s suffix keeps the length, so the string has 6 bytes, with a NUL as the second. As a
    // plain C string it would end after the "a".
    const std::string binary = "a\0b\xff|:"s;
    PreferenceStore& s = *this->store;
    s.SetInt("int.min", std::numeric_limits<int32_t>::min());
    s.SetInt("int.max", std::numeric_limits<int32_t>::max());
    s.SetFloat("float.tenth", 0.1f);
    s.SetFloat("float.negzero", -0.0f);
    s.SetFloat("float.nan", nan);
    s.SetFloat("float.inf", -std::numeric_limits<float>::infinity());
    s.SetFloat("float.denormal", std::numeric_limits<float>::denorm_min());
    s.SetLong("long.min", std::numeric_limits<int64_t>::min());
    s.SetLong("long.max", std::numeric_limits<int64_t>::max());
    s.SetString("string.empty", "");
    s.SetString("string.binary", binary);
    s.SetString("string.utf8", "Ærøskøbing ✓");
    this->reopen();

    PreferenceStore& r = *this->store;
    EXPECT_EQ(r.GetInt("int.min", 1), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(r.GetInt("int.max", 1), std::numeric_limits<int32_t>::max());
    // Floats are compared by their bits: NaN is unequal to itself, so a plain comparison would
    // fail, and -0.0f equals 0.0f, so a lost sign would go unnoticed.
    const auto bits = [&](const char* key) { return std::bit_cast<uint32_t>(r.GetFloat(key, 1.0f)); };
    EXPECT_EQ(bits("float.tenth"), std::bit_cast<uint32_t>(0.1f));
    EXPECT_EQ(bits("float.negzero"), std::bit_cast<uint32_t>(-0.0f));
    EXPECT_EQ(bits("float.nan"), std::bit_cast<uint32_t>(nan));
    EXPECT_EQ(bits("float.inf"), std::bit_cast<uint32_t>(-std::numeric_limits<float>::infinity()));
    EXPECT_EQ(bits("float.denormal"), std::bit_cast<uint32_t>(std::numeric_limits<float>::denorm_min()));
    EXPECT_EQ(r.GetLong("long.min", 1), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(r.GetLong("long.max", 1), std::numeric_limits<int64_t>::max());
    // An empty string is a stored value, not an absent key, so the "x" default must not come back.
    EXPECT_TRUE(r.HasKey("string.empty"));
    EXPECT_EQ(r.GetString("string.empty", "x"), "");
    EXPECT_EQ(r.GetString("string.binary"), binary);
    EXPECT_EQ(r.GetString("string.utf8"), "Ærøskøbing ✓");
}

TYPED_TEST(PreferenceStoreTest, AKeyHoldsOneValueOfOneType) {
    PreferenceStore& s = *this->store;
    s.SetInt("level", 4);
    EXPECT_EQ(s.GetFloat("level", -1.0f), -1.0f);  // no conversion between types
    EXPECT_EQ(s.GetLong("level", -1), -1);
    // Each set replaces value and type together: 4, then "four", then 5. After the reopen the key
    // is an int again and GetString falls back to its default.
    s.SetString("level", "four");
    s.SetInt("level", 5);
    this->reopen();
    EXPECT_EQ(this->store->GetInt("level"), 5);
    EXPECT_EQ(this->store->GetString("level", "gone"), "gone");
}

TYPED_TEST(PreferenceStoreTest, DeletedKeysAreAbsent) {
    PreferenceStore& s = *this->store;
    s.SetInt("coins", 10);
    s.SetInt("likes", 20);
    s.DeleteKey("coins");
    s.DeleteKey("never-set");
    this->reopen();
    EXPECT_FALSE(this->store->HasKey("coins"));
    EXPECT_EQ(this->store->GetInt("coins", -1), -1);
    EXPECT_EQ(this->store->GetInt("likes"), 20);
}

// Keys are data, never SQL: quotes, the empty key and embedded NULs are just distinct keys.
TYPED_TEST(PreferenceStoreTest, AnyStringIsAKey) {
    // The keys "a" and "a\0b" would become one if a key were cut at its NUL. They are given 102
    // and 103, and all keys are written before the first is read, so such a mix-up shows.
    const std::string keys[] = {"'; DROP TABLE prefs; --", "", "a", "a\0b"s, "k\"e'y%_*", "ключ"};
    for (int i = 0; i < static_cast<int>(std::size(keys)); ++i) this->store->SetInt(keys[i], 100 + i);
    this->reopen();
    for (int i = 0; i < static_cast<int>(std::size(keys)); ++i) {
        EXPECT_EQ(this->store->GetInt(keys[i], -1), 100 + i) << "key #" << i;
    }
}

}  // namespace
}  // namespace chiselry
