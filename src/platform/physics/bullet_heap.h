#pragma once
// Bullet allocates a block for every object it adds to the world (a broadphase proxy, a tree node) and
// frees it when the object leaves, so chips coming and going cost heap calls every strike. Its small blocks
// are recycled instead: a freed block waits on a list for the next one of its size class, and the heap is
// only asked when none waits. Installed before any Bullet object exists.

#include <cstddef>

namespace chiselry::physics {

// Makes sure the recycler is linked in and installed (it installs itself as the program starts, before
// main makes the first Bullet object). The physics world calls it.
void UseBulletHeap();

// The allocator Bullet is given: blocks aligned to 16 bytes at most `alignment`.
[[nodiscard]] void* AllocateBulletBlock(size_t size, int alignment);
void FreeBulletBlock(void* block);

// Whether freed blocks are recycled: not under the address sanitizer, which should see every block.
[[nodiscard]] bool BulletHeapRecycles();

}  // namespace chiselry::physics
