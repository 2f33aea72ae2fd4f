#pragma once
// The store's fault harness: three runs, each printing its figures and failing on any lost or wrong
// value. See the README's "Store harness" section.

#include <cstdint>
#include <filesystem>
#include <string>

namespace chiselry::harness {

// A child process doing sets is killed at random points, `runs` times.
[[nodiscard]] int RunCrashes(int runs, uint64_t seed);
// Every write, sync, truncate and read up to the k-th fails once and from then on; the disk fills.
[[nodiscard]] int RunIoFaults(int maxK);
// Bit flips (every `flipStride`-th bit), truncations, SQL edits, renames and deletes of a saved store.
[[nodiscard]] int RunTampers(int flipStride);

[[nodiscard]] std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
// Names of the files set aside as damaged in `dir`.
[[nodiscard]] int SetAsideCount(const std::filesystem::path& dir);

}  // namespace chiselry::harness
