#pragma once
// A small map that enumerates its keys in the order they were first added: stored dictionaries are
// written in that order. A vector of pairs with a linear lookup; the maps here hold a handful of keys.

#include <algorithm>
#include <utility>
#include <vector>

namespace chiselry {

template <typename K, typename V>
class OrderedMap {
public:
    using Entry = std::pair<K, V>;

    OrderedMap() = default;
    // Entries in their order; the keys must be distinct.
    explicit OrderedMap(std::vector<Entry> entries) : entries_(std::move(entries)) {}

    // A new key goes at the end; a known key keeps its place and takes the new value.
    void Set(const K& key, V value) {
        if (V* held = Find(key)) {
            *held = std::move(value);
        } else {
            entries_.emplace_back(key, std::move(value));
        }
    }
    // The value of `key`, added with V{} at the end when absent.
    V& operator[](const K& key) {
        if (V* held = Find(key)) return *held;
        return entries_.emplace_back(key, V{}).second;
    }
    [[nodiscard]] V* Find(const K& key) {
        auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
        return it == entries_.end() ? nullptr : &it->second;
    }
    [[nodiscard]] const V* Find(const K& key) const { return const_cast<OrderedMap*>(this)->Find(key); }
    [[nodiscard]] bool Contains(const K& key) const { return Find(key) != nullptr; }
    // The keys after it keep their order. False when the key was absent.
    bool Erase(const K& key) {
        auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
        if (it == entries_.end()) return false;
        entries_.erase(it);
        return true;
    }
    void Clear() { entries_.clear(); }

    [[nodiscard]] std::size_t size() const { return entries_.size(); }
    [[nodiscard]] bool empty() const { return entries_.empty(); }
    [[nodiscard]] auto begin() const { return entries_.cbegin(); }
    [[nodiscard]] auto end() const { return entries_.cend(); }

    friend bool operator==(const OrderedMap&, const OrderedMap&) = default;

private:
    std::vector<Entry> entries_;
};

}  // namespace chiselry
