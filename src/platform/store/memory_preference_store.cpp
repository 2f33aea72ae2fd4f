/*
 * Keeps preferences in an ordered map from key to variant, so the stored type travels with the
 * value. The typed getters go through find and the setters through set, which replaces whatever
 * type the key held. Sets and deletes report true, as there is no file to write.
 */
#include "platform/store/memory_preference_store.h"

namespace chiselry {

template <typename T>
const T* MemoryPreferenceStore::find(std::string_view key) const {
    // The map's transparent comparison takes the view without building a string; get_if then turns
    // a value of another type into null, so the getters treat it as absent.
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

int32_t MemoryPreferenceStore::GetInt(std::string_view key, int32_t defaultValue) const {
    const auto* v = find<int32_t>(key);
    return v ? *v : defaultValue;
}

float MemoryPreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto* v = find<float>(key);
    return v ? *v : defaultValue;
}

int64_t MemoryPreferenceStore::GetLong(std::string_view key, int64_t defaultValue) const {
    const auto* v = find<int64_t>(key);
    return v ? *v : defaultValue;
}

std::string MemoryPreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto* v = find<std::string>(key);
    return v ? *v : std::string(defaultValue);
}

bool MemoryPreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

bool MemoryPreferenceStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    // Deleting an absent key counts as a write and succeeds too.
    ++writeCount_;
    return true;
}

bool MemoryPreferenceStore::set(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
    ++writeCount_;
    return true;
}

}  // namespace chiselry
