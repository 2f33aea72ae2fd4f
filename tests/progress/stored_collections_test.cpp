/*
 * Drives the stored list and map components through a scene backed by an in-memory store,
 * comparing both the text they write and what a new component reads back. A test usually sets a
 * collection, looks at the raw text under its key, then goes through one of the reload helpers,
 * which stand in for the next run. The fixture shares one store, node and log among a test's
 * components, so a key names the same text for whichever component uses it.
 */
#include "progress/stored_collections.h"

#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/scene.h"
#include "platform/store/memory_preference_store.h"

namespace chiselry {
namespace {

using Pairs = std::vector<std::pair<int32_t, int32_t>>;
using FloatPairs = std::vector<std::pair<int32_t, float>>;

// Copies the entries into a vector, whose equality also compares order, so a map with the right
// pairs in the wrong order fails.
template <typename Map>
auto PairsOf(const Map& map) {
    return std::vector<typename Map::Entry>(map.begin(), map.end());
}

template <typename Map, typename P>
std::shared_ptr<Map> MapOf(const P& pairs) {
    auto map = std::make_shared<Map>();
    for (const auto& [k, v] : pairs) map->Set(k, v);
    return map;
}

class StoredCollectionsTest : public ::testing::Test {
protected:
    void SetUp() override { scene.SetPreferences(&store); }

    // A value as the next run would see it: a fresh component loading from the same store.
    template <typename Kind, typename Held>
    std::shared_ptr<Held> reload(const std::string& key) {
        // Adding a component does not load it, hence the explicit call; earlier components with
        // the same key stay on the node and keep what they hold.
        auto& fresh = node.Add<Kind>(key);
        fresh.Load();
        return std::get<std::shared_ptr<Held>>(fresh.GetValue());
    }
    IntList reloadList(const std::string& key) { return *reload<StoredIntList, IntList>(key); }
    Pairs reloadInts(const std::string& key) { return PairsOf(*reload<StoredIntDictionary, IntMap>(key)); }
    FloatPairs reloadFloats(const std::string& key) { return PairsOf(*reload<StoredFloatDictionary, FloatMap>(key)); }

    // Declaration order matters: the node initialiser needs the scene, and the store is destroyed
    // after the scene that was given its address.
    MemoryPreferenceStore store;
    Scene scene;
    Node& node = scene.CreateNode("values");
    MemoryLogSink log;
};

TEST_F(StoredCollectionsTest, ListsAreStoredAsSeparatedDecimals) {
    const std::pair<IntList, const char*> cases[] = {
        {{}, ""}, {{42}, "42"}, {{3, -1, 12}, "3|-1|12"}, {{0, 0}, "0|0"}, {{INT32_MIN, INT32_MAX}, "-2147483648|2147483647"}};
    for (const auto& [list, text] : cases) {
        auto& stored = node.Add<StoredIntList>("list");
        ASSERT_TRUE(stored.SetValue(std::make_shared<IntList>(list)));
        // The fallback "absent" tells a stored empty text, as the empty list gives, from a key
        // that was never written.
        EXPECT_EQ(store.GetString("list", "absent"), text);
        EXPECT_EQ(reloadList("list"), list) << text;
    }
}

TEST_F(StoredCollectionsTest, MapsAreStoredInTheOrderKeysWereAdded) {
    auto& ints = node.Add<StoredIntDictionary>("ints");
    // Sorted keys would give -3, 1, 5, so this input shows that the text follows insertion order
    // instead.
    ASSERT_TRUE(ints.SetValue(MapOf<IntMap>(Pairs{{5, 2}, {1, 7}, {-3, -4}})));
    EXPECT_EQ(store.GetString("ints"), "5:2|1:7|-3:-4");
    EXPECT_EQ(reloadInts("ints"), (Pairs{{5, 2}, {1, 7}, {-3, -4}}));

    auto& floats = node.Add<StoredFloatDictionary>("floats");
    ASSERT_TRUE(floats.SetValue(MapOf<FloatMap>(FloatPairs{{2, 0.5f}, {0, 1e-05f}, {9, -2.5f}})));
    EXPECT_EQ(store.GetString("floats"), "2:0.5|0:1E-05|9:-2.5");
    EXPECT_EQ(reloadFloats("floats"), (FloatPairs{{2, 0.5f}, {0, 1e-05f}, {9, -2.5f}}));

    // Setting an empty map overwrites the earlier text with an empty one; the key itself stays in
    // the store.
    ASSERT_TRUE(ints.SetValue(std::make_shared<IntMap>()));
    EXPECT_EQ(store.GetString("ints", "absent"), "");
    EXPECT_TRUE(reloadInts("ints").empty());
}

// A collection set or saved is written and the store is asked to save at once; loading writes nothing.
TEST_F(StoredCollectionsTest, CollectionsWriteAndSaveAtOnce) {
    auto& list = node.Add<StoredIntList>("list");
    list.Load();
    EXPECT_EQ(store.writeCount(), 0);
    ASSERT_TRUE(list.SetValue(std::make_shared<IntList>(IntList{1})));
    EXPECT_EQ(store.saveCount(), 1);
    auto& map = node.Add<StoredFloatDictionary>("map");
    // The load gives the component an empty map to hold, so the save that follows has something to
    // write: an empty text.
    map.Load();
    map.Save();
    EXPECT_EQ(store.saveCount(), 2);
    EXPECT_EQ(store.GetString("map", "absent"), "");
}

// getValue hands out the held collection and setValue holds the caller's: changes made in place are
// seen at once and stored by the next save.
TEST_F(StoredCollectionsTest, TheHeldCollectionIsSharedNotCopied) {
    auto& stored = node.Add<StoredIntList>("list");
    auto mine = std::make_shared<IntList>(IntList{1, 2});
    ASSERT_TRUE(stored.SetValue(mine));
    // This changes the shared list in memory without the component taking part, so the store still
    // has "1|2" until Save() encodes the list again.
    mine->push_back(3);
    auto handedOut = std::get<std::shared_ptr<IntList>>(stored.GetValue());
    EXPECT_EQ(handedOut, mine);
    EXPECT_EQ(store.GetString("list"), "1|2");
    stored.Save();
    EXPECT_EQ(store.GetString("list"), "1|2|3");

    stored.Load();  // a load replaces it with a fresh one
    // The pointers can be compared reliably because "mine" keeps the old list alive, so a new list
    // cannot reuse its address.
    EXPECT_NE(std::get<std::shared_ptr<IntList>>(stored.GetValue()), mine);
}

// The skipped count is the number of pieces dropped, as the warning reports it; zero means that
// nothing may be logged.
struct ListDecodeCase {
    const char* text;
    IntList expected;
    int skipped;
};

TEST_F(StoredCollectionsTest, ListTextThatCannotBeReadLoadsWhatCan) {
    // Empty pieces count as unreadable, so "|" splits into two of them and skips 2. 2147483648 is
    // one past the 32-bit maximum and is dropped rather than wrapped, leaving {1}. Spaces around a
    // number and a leading plus are accepted.
    const ListDecodeCase cases[] = {
        {"1||2", {1, 2}, 1},
        {"1|x|3", {1, 3}, 1},
        {"|", {}, 2},
        {"2147483648|1", {1}, 1},
        {" 4 | +5 |-6", {4, 5, -6}, 0},
    };
    for (const auto& c : cases) {
        store.SetString("list", c.text);
        log.Clear();
        EXPECT_EQ(reloadList("list"), c.expected) << c.text;
        if (c.skipped == 0) {
            EXPECT_TRUE(log.entries.empty()) << c.text;
        } else {
            EXPECT_TRUE(log.Contains("Stored value list: skipped unreadable entries (" + std::to_string(c.skipped) + ")")) << c.text;
        }
    }
}

// A flag is enough here because a warning can come from unreadable pieces or from repeated keys,
// and the text differs between the two.
struct MapDecodeCase {
    const char* text;
    Pairs expected;
    bool warned;
};

TEST_F(StoredCollectionsTest, MapTextThatCannotBeReadLoadsWhatCan) {
    // In "5:2|1:7|5:3" key 5 is added first with 2 and later overwritten with 3, which keeps it
    // ahead of key 1.
    const MapDecodeCase cases[] = {
        {"5:2|1", {{5, 2}}, true},                  // a piece without a value
        {"5:|:7|a:1|2:b|3:4", {{3, 4}}, true},      // parts that are not numbers
        {"5:2:9|1:7", {{5, 2}, {1, 7}}, false},     // parts after the second are ignored
        {"5:2|1:7|5:3", {{5, 3}, {1, 7}}, true},    // the last value counts, in the first place
        {" 8 : -1 ", {{8, -1}}, false},
    };
    for (const auto& c : cases) {
        store.SetString("map", c.text);
        // Without this, a warning from the previous case would make a case that expects silence
        // fail.
        log.Clear();
        EXPECT_EQ(reloadInts("map"), c.expected) << c.text;
        EXPECT_EQ(!log.entries.empty(), c.warned) << c.text;
        for (const auto& e : log.entries) EXPECT_NE(e.line.find("Stored value map"), std::string::npos) << e.line;
    }
    store.SetString("floats", "1:0.5|2:nope|3:1E-05");
    EXPECT_EQ(reloadFloats("floats"), (FloatPairs{{1, 0.5f}, {3, 1e-05f}}));
}

// A long text with every key repeated loads its distinct keys in first-seen order, and says so once.
TEST_F(StoredCollectionsTest, RepeatedMapKeysAreReportedOncePerLoad) {
    std::string text;
    // Three rounds over 20000 keys make 60000 pieces: the first 20000 add keys and the other 40000
    // are repeats. The last round writes 2, so each key ends with that value.
    for (int round = 0; round < 3; ++round)
        for (int key = 0; key < 20000; ++key) text += (text.empty() ? "" : "|") + std::to_string(key) + ":" + std::to_string(round);
    store.SetString("map", text);
    log.Clear();
    const Pairs loaded = reloadInts("map");
    ASSERT_EQ(loaded.size(), 20000u);
    EXPECT_EQ(loaded.front(), (std::pair<int32_t, int32_t>{0, 2}));
    EXPECT_EQ(loaded.back(), (std::pair<int32_t, int32_t>{19999, 2}));
    EXPECT_EQ(log.entries.size(), 1u);
    EXPECT_TRUE(log.Contains("Stored value map: keys occur more than once (40000 repeats); the last value of each counts"));
}

// Floats that seven digits would change come back exactly.
TEST_F(StoredCollectionsTest, FloatMapsKeepEveryFloat) {
    // 16777216 has eight digits; rounded to seven it would be read back as 16777220, a different
    // float. The list also takes in the lowest finite float and the smallest positive one.
    const FloatPairs pairs{{1, 16777216.0f}, {2, 0.1f}, {3, 1.0f / 3.0f}, {4, -3.4028235e38f}, {5, 1e-45f}};
    auto& map = node.Add<StoredFloatDictionary>("floats");
    ASSERT_TRUE(map.SetValue(MapOf<FloatMap>(pairs)));
    EXPECT_EQ(reloadFloats("floats"), pairs);
}

TEST_F(StoredCollectionsTest, AnythingButTheKindsCollectionIsRefused) {
    auto& list = node.Add<StoredIntList>("list");
    auto& ints = node.Add<StoredIntDictionary>("ints");
    auto& floats = node.Add<StoredFloatDictionary>("floats");
    auto heldList = std::make_shared<IntList>(IntList{1});
    auto heldInts = MapOf<IntMap>(Pairs{{1, 1}});
    auto heldFloats = MapOf<FloatMap>(FloatPairs{{1, 1.0f}});
    ASSERT_TRUE(list.SetValue(heldList));
    ASSERT_TRUE(ints.SetValue(heldInts));
    ASSERT_TRUE(floats.SetValue(heldFloats));
    // Taken after the three accepted calls, so any later difference comes from a refused one.
    const int writes = store.writeCount();
    log.Clear();

    EXPECT_FALSE(list.SetValue(int32_t{1}));
    EXPECT_FALSE(list.SetValue(std::shared_ptr<IntList>()));  // no collection at all
    EXPECT_FALSE(list.SetValue(heldInts));
    EXPECT_FALSE(ints.SetValue(heldFloats));
    EXPECT_FALSE(ints.SetValue(std::shared_ptr<IntMap>()));
    EXPECT_FALSE(floats.SetValue(heldInts));
    EXPECT_FALSE(floats.SetValue(1.0f));

    // These compare pointers, not contents: a refused call must leave the very same collection in
    // place.
    EXPECT_EQ(std::get<std::shared_ptr<IntList>>(list.GetValue()), heldList);
    EXPECT_EQ(std::get<std::shared_ptr<IntMap>>(ints.GetValue()), heldInts);
    EXPECT_EQ(std::get<std::shared_ptr<FloatMap>>(floats.GetValue()), heldFloats);
    EXPECT_EQ(store.writeCount(), writes);
    // One entry for each of the seven refused calls above.
    EXPECT_EQ(log.entries.size(), 7u);
}

// Before its first load a collection holds none; saving then would wipe what is stored, so it is refused.
TEST_F(StoredCollectionsTest, SavingBeforeTheFirstLoadKeepsTheStoredText) {
    store.SetString("list", "4|5");
    auto& list = node.Add<StoredIntList>("list");
    EXPECT_EQ(std::get<std::shared_ptr<IntList>>(list.GetValue()), nullptr);
    // The held pointer is still null, so this writes nothing and logs one message instead.
    list.Save();
    EXPECT_EQ(store.GetString("list"), "4|5");
    EXPECT_EQ(log.entries.size(), 1u);
}

}  // namespace
}  // namespace chiselry
