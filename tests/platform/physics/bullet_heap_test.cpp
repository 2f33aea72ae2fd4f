#include "platform/physics/bullet_heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace chiselry::physics {
namespace {

bool Aligned(const void* p) { return reinterpret_cast<uintptr_t>(p) % 16 == 0; }

// Every size Bullet asks for gets a 16-aligned block it can fill; small freed blocks come back for the next
// request of their size, so objects coming and going in the world do not go to the heap each time.
TEST(BulletHeapTest, BlocksAreAlignedWholeAndSmallOnesAreReused) {
    UseBulletHeap();
    struct Case {
        size_t size;
        bool reused;  // when recycling
    };
    const Case cases[] = {{1, true}, {16, true}, {17, true}, {200, true}, {1024, true}, {1025, false}, {100000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        void* first = AllocateBulletBlock(c.size, 16);
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(Aligned(first));
        std::memset(first, 0xAB, c.size);
        FreeBulletBlock(first);
        void* second = AllocateBulletBlock(c.size, 16);
        EXPECT_TRUE(Aligned(second));
        std::memset(second, 0xCD, c.size);
        if (BulletHeapRecycles() && c.reused) {
            EXPECT_EQ(second, first);
        }
        FreeBulletBlock(second);
    }
}

TEST(BulletHeapTest, BlocksInUseAreNeverHandedOutTwice) {
    UseBulletHeap();
    std::vector<unsigned char*> blocks;
    const auto mark = [&] {
        for (size_t i = 0; i < blocks.size(); ++i) std::memset(blocks[i], static_cast<int>(i), 24);
    };
    for (int round = 0; round < 3; ++round) {
        for (size_t i = 0; i < 64; ++i) blocks.push_back(static_cast<unsigned char*>(AllocateBulletBlock(24 + 8 * (i % 5), 16)));
        mark();
        for (size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(blocks[i][0], static_cast<unsigned char>(i)) << i;
            EXPECT_EQ(blocks[i][23], static_cast<unsigned char>(i)) << i;
        }
        // Every other block goes back; the next round's blocks fill the gaps.
        std::vector<unsigned char*> kept;
        for (size_t i = 0; i < blocks.size(); ++i)
            if (i % 2 == 0)
                FreeBulletBlock(blocks[i]);
            else
                kept.push_back(blocks[i]);
        blocks = kept;
    }
    for (unsigned char* block : blocks) FreeBulletBlock(block);
}

}  // namespace
}  // namespace chiselry::physics
