#include "platform/store/obscured.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "platform/log.h"

namespace chiselry {
namespace {

template <typename T>
bool HoldsPlainly(const Obscured<T>& obscured, T value) {
    unsigned char bytes[sizeof obscured];
    std::memcpy(bytes, &obscured, sizeof obscured);
    for (std::size_t at = 0; at + sizeof value <= sizeof bytes; at += sizeof value) {
        if (std::memcmp(bytes + at, &value, sizeof value) == 0) return true;
    }
    return false;
}

// What a memory editor does: change one byte of the object where it lives.
template <typename T>
void PokeByte(Obscured<T>& obscured, std::size_t at) {
    auto* bytes = reinterpret_cast<unsigned char*>(&obscured);
    bytes[at] ^= 0x10;
}

template <typename T>
class ObscuredTest : public ::testing::Test {};
using Numbers = ::testing::Types<int32_t, float, int64_t>;
TYPED_TEST_SUITE(ObscuredTest, Numbers);

TYPED_TEST(ObscuredTest, ReadsBackWhatWasWrittenButNeverHoldsItPlainly) {
    using T = TypeParam;
    for (T value : {T(0), T(1), T(-1), T(123456789), std::numeric_limits<T>::lowest(), std::numeric_limits<T>::max()}) {
        Obscured<T> obscured;
        EXPECT_EQ(obscured.get(), T{});
        obscured = value;
        EXPECT_EQ(obscured.get(), value);
        Obscured<T> copy = obscured;
        EXPECT_EQ(static_cast<T>(copy), value);
        if (value != T(0)) {
            EXPECT_FALSE(HoldsPlainly(obscured, value));
        }
    }
}

// Any changed byte of the stored words, value or check, reads as 0 and is reported once.
TYPED_TEST(ObscuredTest, TamperedMemoryReadsAsZeroAndIsLoggedOnce) {
    using T = TypeParam;
    for (std::size_t at = 0; at < 3 * sizeof(T); ++at) {
        MemoryLogSink log;
        Obscured<T> obscured(T(120));
        PokeByte(obscured, at);
        EXPECT_EQ(obscured.get(), T{}) << "byte " << at;
        EXPECT_EQ(obscured.get(), T{});
        EXPECT_EQ(log.entries.size(), 1u) << "byte " << at;

        obscured = T(7);  // a fresh write is sound again
        EXPECT_EQ(obscured.get(), T(7));
    }
}

}  // namespace
}  // namespace chiselry
