#pragma once
// Directed edges between numbered points, packed in 64 bits (from in the high half), for the slicer.

#include <cstdint>
#include <limits>

namespace chiselry {

inline constexpr uint32_t kNoIndex = std::numeric_limits<uint32_t>::max();

[[nodiscard]] inline uint64_t Edge(uint32_t from, uint32_t to) { return uint64_t(from) << 32 | to; }
[[nodiscard]] inline uint32_t From(uint64_t edge) { return uint32_t(edge >> 32); }
[[nodiscard]] inline uint32_t To(uint64_t edge) { return uint32_t(edge); }
[[nodiscard]] inline uint64_t Reversed(uint64_t edge) { return Edge(To(edge), From(edge)); }
// The same for both directions: the lower point first.
[[nodiscard]] inline uint64_t Canonical(uint64_t edge) { return From(edge) < To(edge) ? edge : Reversed(edge); }

}  // namespace chiselry
