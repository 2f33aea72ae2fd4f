/*
 * Turns integer lists and integer-keyed maps into one separated text per key in the preference
 * store, and back. Loading puts a fresh collection in `data`, empty when nothing is stored, and
 * drops pieces that don't parse with one warning for the lot. Saving needs that collection, from a
 * load or a set, and otherwise logs an error and writes nothing. Setting adopts the caller's
 * collection and saves at once.
 */
#include "progress/stored_collections.h"

#include <unordered_map>

#include "platform/log.h"
#include "platform/store/preference_store.h"
#include "progress/value_text.h"

namespace chiselry {
namespace {

std::string ValueToText(int32_t value) { return IntToText(value); }
std::string ValueToText(float value) { return FloatToText(value); }

template <typename V>
std::optional<V> ParseValue(std::string_view text) {
    if constexpr (std::is_same_v<V, float>) {
        return ParseFloat(text);
    } else {
        return ParseInt(text);
    }
}

void WarnSkipped(const std::string& key, int skipped) {
    if (skipped == 0) return;
    Log::Warning("Stored value " + key + ": skipped unreadable entries (" + std::to_string(skipped) + ")");
}

// Writing before the first load would replace the stored text with nothing, so it is refused.
void ReportNothingToSave(const std::string& key) {
    Log::Error("Stored value " + key + " has no collection to save; load it first");
}

}  // namespace

void StoredIntList::Save() {
    if (!data) {
        ReportNothingToSave(storeKey);
        return;
    }
    std::string text;
    for (std::size_t i = 0; i < data->size(); ++i) {
        if (i > 0) text += sep;
        text += IntToText((*data)[i]);
    }
    store().SetString(storeKey, text);
    store().Save();
}

void StoredIntList::Load(std::optional<int32_t>) {
    // The pieces below are views into this copy, so it has to outlive the loop.
    const std::string text = store().GetString(storeKey);
    // A new list instead of a cleared one: whoever still holds the previous pointer keeps its
    // contents.
    data = std::make_shared<IntList>();
    if (text.empty()) return;
    int skipped = 0;
    for (std::string_view piece : SplitAtAny(text, sep)) {
        // A dropped piece closes the gap: pieces 4, x, 7 load as 4, 7, with 7 at index 1.
        if (const auto number = ParseInt(piece)) {
            data->push_back(*number);
        } else {
            ++skipped;
        }
    }
    WarnSkipped(storeKey, skipped);
}

bool StoredIntList::SetValue(StoredObject obj) {
    auto* list = std::get_if<std::shared_ptr<IntList>>(&obj);
    if (!list || !*list) return Refuse("a list of 32-bit integers");
    // The list is shared, not copied: later changes through the caller's pointer show here but
    // reach the store only with the next Save.
    data = std::move(*list);
    Save();
    return true;
}

template <typename V>
void StoredDictionary<V>::Save() {
    if (!data) {
        ReportNothingToSave(storeKey);
        return;
    }
    std::string text;
    for (const auto& [key, value] : *data) {
        if (!text.empty()) text += sep;
        text += IntToText(key);
        text += sep2;
        text += ValueToText(value);
    }
    store().SetString(storeKey, text);
    store().Save();
}

template <typename V>
void StoredDictionary<V>::Load(std::optional<int32_t>) {
    const std::string text = store().GetString(storeKey);
    data = std::make_shared<Map>();
    if (text.empty()) return;
    // Built beside an index, so a long text loads in linear time.
    std::vector<typename Map::Entry> entries;
    // Key to position in `entries`; positions stay valid when the vector grows.
    std::unordered_map<int32_t, std::size_t> where;
    int skipped = 0;
    int repeated = 0;
    for (std::string_view piece : SplitAtAny(text, sep)) {
        const auto parts = SplitAtAny(piece, sep2);  // parts after the second are ignored
        const auto key = ParseInt(parts[0]);
        const auto value = parts.size() >= 2 ? ParseValue<V>(parts[1]) : std::nullopt;
        if (!key || !value) {
            ++skipped;
            continue;
        }
        // A repeated key keeps its first place: 1=5, 2=6, 1=9 gives 1=9, 2=6 and one repeat. This
        // also keeps the keys distinct, as Map's constructor requires.
        const auto [at, added] = where.try_emplace(*key, entries.size());
        if (added) {
            entries.emplace_back(*key, *value);
        } else {
            entries[at->second].second = *value;
            ++repeated;
        }
    }
    *data = Map(std::move(entries));
    if (repeated > 0) {
        Log::Warning("Stored value " + storeKey + ": keys occur more than once (" + std::to_string(repeated) +
                     " repeats); the last value of each counts");
    }
    WarnSkipped(storeKey, skipped);
}

template <typename V>
bool StoredDictionary<V>::SetValue(StoredObject obj) {
    auto* map = std::get_if<std::shared_ptr<Map>>(&obj);
    if (!map || !*map) return Refuse(std::is_same_v<V, float> ? "a map of 32-bit integers to floats" : "a map of 32-bit integers");
    data = std::move(*map);
    Save();
    return true;
}

// The member templates are defined in this source file, so each value type used elsewhere needs
// its instantiation here. ParseValue treats anything but float as an integer.
template class StoredDictionary<int32_t>;
template class StoredDictionary<float>;

}  // namespace chiselry
