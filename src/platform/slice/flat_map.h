#pragma once
// A small open-addressing map for the slicer's scratch lookups. Clear() keeps its storage, so a slicer
// reused cut after cut stops allocating once it has seen its largest mesh.

#include <cstdint>
#include <utility>
#include <vector>

namespace chiselry {

// Key needs ==; Hash is a function object, uint64_t operator()(const Key&). Values are 32-bit indices.
template <class Key, class Hash>
class FlatMap {
public:
    // O(1): slots from an earlier generation count as empty.
    void Clear() {
        size_ = 0;
        if (++generation_ == 0) {  // wrapped: old stamps could read as live again
            for (Slot& s : slots_) s.generation = 0;
            generation_ = 1;
        }
    }

    // The value stored under key, or `value` newly stored there; the bool says whether it was new.
    std::pair<uint32_t, bool> Insert(const Key& key, uint32_t value) {
        if ((size_ + 1) * 2 > slots_.size()) Grow();
        const size_t mask = slots_.size() - 1;
        for (size_t i = Hash{}(key)&mask;; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (s.generation != generation_) {
                s = {key, value, generation_};
                ++size_;
                return {value, true};
            }
            if (s.key == key) return {s.value, false};
        }
    }

    // The value under key, or nullptr.
    [[nodiscard]] uint32_t* Find(const Key& key) {
        if (slots_.empty()) return nullptr;
        const size_t mask = slots_.size() - 1;
        for (size_t i = Hash{}(key)&mask;; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (s.generation != generation_) return nullptr;
            if (s.key == key) return &s.value;
        }
    }

private:
    struct Slot {
        Key key{};
        uint32_t value = 0;
        uint32_t generation = 0;
    };

    void Grow() {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.resize(old.empty() ? 1024 : old.size() * 2);  // generation 0: empty, as generation_ starts at 1
        const uint32_t live = generation_;
        size_ = 0;
        for (const Slot& s : old)
            if (s.generation == live) Insert(s.key, s.value);
    }

    std::vector<Slot> slots_;
    size_t size_ = 0;
    uint32_t generation_ = 1;
};

inline uint64_t MixBits(uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

}  // namespace chiselry
