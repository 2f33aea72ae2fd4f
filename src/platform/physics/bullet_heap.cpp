#include "platform/physics/bullet_heap.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#include "platform/assert.h"

namespace chiselry::physics {
namespace {

// Blocks up to this size are recycled, by classes 16 bytes apart; larger ones (arrays, trees of big
// meshes) go straight to the heap, as do all blocks under the address sanitizer, which should see them.
constexpr size_t kStep = 16;
constexpr size_t kLargestRecycled = 1024;
constexpr size_t kClasses = kLargestRecycled / kStep;
constexpr uint32_t kDirect = 0xFFFFFFFFu;

// Before every block, padded to keep the block 16-aligned: its size class, or kDirect.
struct alignas(16) Header {
    uint32_t sizeClass;
    uint32_t check;
};
constexpr uint32_t kCheck = 0xB0117ECAu;

struct FreeBlock {
    FreeBlock* next;
};

// Bullet runs on the game's one thread; a block freed on another thread simply waits on that thread's list.
thread_local FreeBlock* tFree[kClasses] = {};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRecycle = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kRecycle = false;
#else
constexpr bool kRecycle = true;
#endif
#else
constexpr bool kRecycle = true;
#endif

}  // namespace

void* AllocateBulletBlock(size_t size, int alignment) {
    CHISELRY_ASSERT(alignment > 0 && alignment <= static_cast<int>(alignof(Header)), "Bullet asked for a wider alignment");
    const bool recycled = kRecycle && size <= kLargestRecycled;
    const size_t sizeClass = recycled && size > 0 ? (size - 1) / kStep : 0;
    if (recycled && tFree[sizeClass]) {
        FreeBlock* block = tFree[sizeClass];
        tFree[sizeClass] = block->next;
        return block;
    }
    const size_t bytes = recycled ? (sizeClass + 1) * kStep : size;
    void* raw = std::aligned_alloc(alignof(Header), sizeof(Header) + (bytes + kStep - 1) / kStep * kStep);
    if (!raw) throw std::bad_alloc();
    auto* header = static_cast<Header*>(raw);
    header->sizeClass = recycled ? static_cast<uint32_t>(sizeClass) : kDirect;
    header->check = kCheck;
    return header + 1;
}

void FreeBulletBlock(void* block) {
    if (!block) return;
    Header* header = static_cast<Header*>(block) - 1;
    CHISELRY_ASSERT(header->check == kCheck, "Bullet freed a block it did not have from its allocator");
    if (header->sizeClass == kDirect) {
        std::free(header);
        return;
    }
    auto* free = static_cast<FreeBlock*>(block);
    free->next = tFree[header->sizeClass];
    tFree[header->sizeClass] = free;
}

namespace {

bool Install() {
    btAlignedAllocSetCustomAligned(AllocateBulletBlock, FreeBulletBlock);
    return true;
}

// At static initialisation, before main makes the first Bullet object.
const bool gInstalled = Install();

}  // namespace

bool BulletHeapRecycles() { return kRecycle; }

void UseBulletHeap() { CHISELRY_ASSERT(gInstalled, "the Bullet heap was not installed"); }

}  // namespace chiselry::physics
