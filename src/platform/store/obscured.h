#pragma once
// Numbers kept in memory in a form a memory scanner cannot find or quietly change: the value XOR a
// random mask, and a check word over both. A value whose check fails reads as 0 and is logged once.
// A read or a write is a handful of integer instructions.

#include <bit>
#include <cstdint>
#include <type_traits>

namespace chiselry {

namespace obscured_detail {
// A fresh mask for each obscured number, from a per-process random seed.
[[nodiscard]] uint64_t NextMask();
void ReportTamper();

template <typename Word>
[[nodiscard]] constexpr Word CheckWord(Word masked, Word mask) {
    constexpr int kBits = sizeof(Word) * 8;
    const Word salted = masked ^ static_cast<Word>(0x9E3779B97F4A7C15ull);
    return static_cast<Word>(((salted << 13) | (salted >> (kBits - 13))) + mask);
}
}  // namespace obscured_detail

template <typename T>
class Obscured {
    static_assert(std::is_arithmetic_v<T> && (sizeof(T) == 4 || sizeof(T) == 8));
    using Word = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;

public:
    Obscured() : Obscured(T{}) {}
    Obscured(T value) : mask_(static_cast<Word>(obscured_detail::NextMask())) { set(value); }

    Obscured& operator=(T value) {
        set(value);
        return *this;
    }
    operator T() const { return get(); }

    [[nodiscard]] T get() const {
        if (check_ != obscured_detail::CheckWord(masked_, mask_)) {
            if (!reported_) {
                reported_ = true;
                obscured_detail::ReportTamper();
            }
            return T{};
        }
        return std::bit_cast<T>(static_cast<Word>(masked_ ^ mask_));
    }

    void set(T value) {
        masked_ = std::bit_cast<Word>(value) ^ mask_;
        check_ = obscured_detail::CheckWord(masked_, mask_);
        reported_ = false;
    }

private:
    Word masked_ = 0;
    Word check_ = 0;
    Word mask_;
    mutable bool reported_ = false;
};

using ObscuredInt = Obscured<int32_t>;
using ObscuredFloat = Obscured<float>;
using ObscuredLong = Obscured<int64_t>;

}  // namespace chiselry
