#pragma once
// Counts every heap call of the program that includes this file (include it from exactly one file): it
// replaces malloc, calloc, realloc, free and the aligned allocators, which every shared library linked in
// (the GL driver, the C library, Bullet) reaches too, so operator new is counted through them. Benchmarks
// read the counts around their loop to report allocations per frame or per operation.

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

// glibc's own allocator under its exported internal names.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t align, size_t size);
void __libc_free(void* p);
}

namespace chiselry::bench {
inline std::atomic<uint64_t> gAllocations{0};  // malloc, calloc, realloc, the aligned ones
inline std::atomic<uint64_t> gFrees{0};
[[nodiscard]] inline uint64_t Allocations() { return gAllocations.load(std::memory_order_relaxed); }
[[nodiscard]] inline uint64_t Frees() { return gFrees.load(std::memory_order_relaxed); }

// Heap allocations per call of `step`, over `calls` calls made outside the timed loop (the harness itself
// allocates now and then when a timed loop ends, which would blur a count taken around it).
template <class F>
[[nodiscard]] double AllocationsPerCall(int calls, F&& step) {
    const uint64_t before = Allocations();
    for (int i = 0; i < calls; ++i) step();
    return static_cast<double>(Allocations() - before) / calls;
}

// Allocations and frees together, per call, as above.
template <class F>
[[nodiscard]] double HeapCallsPerCall(int calls, F&& step) {
    const uint64_t before = Allocations() + Frees();
    for (int i = 0; i < calls; ++i) step();
    return static_cast<double>(Allocations() + Frees() - before) / calls;
}
}  // namespace chiselry::bench

namespace chiselry::bench::detail {
inline void Count() { gAllocations.fetch_add(1, std::memory_order_relaxed); }
inline void* Aligned(size_t align, size_t size) {
    Count();
    return __libc_memalign(align, size);
}
}  // namespace chiselry::bench::detail

extern "C" {
void* malloc(size_t size) {
    chiselry::bench::detail::Count();
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
    chiselry::bench::detail::Count();
    return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) {
    chiselry::bench::detail::Count();
    return __libc_realloc(p, size);
}
void free(void* p) {
    if (p) chiselry::bench::gFrees.fetch_add(1, std::memory_order_relaxed);
    __libc_free(p);
}
void* memalign(size_t align, size_t size) { return chiselry::bench::detail::Aligned(align, size); }
void* aligned_alloc(size_t align, size_t size) { return chiselry::bench::detail::Aligned(align, size); }
int posix_memalign(void** out, size_t align, size_t size) {
    void* p = chiselry::bench::detail::Aligned(align, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
}

// operator new goes to malloc above and is counted there.
namespace chiselry::bench::detail {
inline void* New(size_t size) {
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
inline void* NewAligned(size_t size, std::align_val_t align) {
    if (void* p = Aligned(static_cast<size_t>(align), size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace chiselry::bench::detail

void* operator new(std::size_t size) { return chiselry::bench::detail::New(size); }
void* operator new[](std::size_t size) { return chiselry::bench::detail::New(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void* operator new(std::size_t size, std::align_val_t align) { return chiselry::bench::detail::NewAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return chiselry::bench::detail::NewAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
