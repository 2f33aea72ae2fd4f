#pragma once
// Counts every heap allocation of the program that includes this file (include it from exactly one file:
// it replaces the global operator new, and malloc and its kin on glibc, so allocations inside C libraries
// count too). Benchmarks read the count around their timed loop to report allocations per frame or per
// operation.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace chiselry::bench {
inline std::atomic<uint64_t> gAllocations{0};
[[nodiscard]] inline uint64_t Allocations() { return gAllocations.load(std::memory_order_relaxed); }

// Heap allocations per call of `step`, over `calls` calls made outside the timed loop (the harness itself
// allocates now and then when a timed loop ends, which would blur a count taken around it).
template <class F>
[[nodiscard]] double AllocationsPerCall(int calls, F&& step) {
    const uint64_t before = Allocations();
    for (int i = 0; i < calls; ++i) step();
    return static_cast<double>(Allocations() - before) / calls;
}
}  // namespace chiselry::bench

#if defined(__GLIBC__)
// glibc's own entry points, under the names it keeps for programs that replace malloc.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t align, std::size_t size);
void __libc_free(void* p);

void* malloc(std::size_t size) {
    chiselry::bench::gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    chiselry::bench::gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
    chiselry::bench::gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}
void* aligned_alloc(std::size_t align, std::size_t size) {
    chiselry::bench::gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(align, size);
}
int posix_memalign(void** out, std::size_t align, std::size_t size) {
    chiselry::bench::gAllocations.fetch_add(1, std::memory_order_relaxed);
    *out = __libc_memalign(align, size);
    return *out ? 0 : 12;  // ENOMEM
}
void free(void* p) { __libc_free(p); }
}
#define CHISELRY_COUNTS_MALLOC 1
#endif

namespace chiselry::bench::detail {
// With malloc counted, operator new leaves the counting to it.
inline void Count() {
#if !defined(CHISELRY_COUNTS_MALLOC)
    gAllocations.fetch_add(1, std::memory_order_relaxed);
#endif
}
inline void* Allocate(std::size_t size) {
    Count();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
inline void* AllocateAligned(std::size_t size, std::align_val_t align) {
    Count();
    void* p = nullptr;
    if (posix_memalign(&p, static_cast<std::size_t>(align), size ? size : 1) != 0) throw std::bad_alloc();
    return p;
}
}  // namespace chiselry::bench::detail

void* operator new(std::size_t size) { return chiselry::bench::detail::Allocate(size); }
void* operator new[](std::size_t size) { return chiselry::bench::detail::Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return chiselry::bench::detail::Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(std::size_t size, std::align_val_t align) { return chiselry::bench::detail::AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return chiselry::bench::detail::AllocateAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
