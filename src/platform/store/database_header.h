#pragma once
// The fixed fields of an SQLite file's 100-byte header that admit only a few values. SQLite reads a
// flipped bit in some of them as "read-only" or "unsupported format" rather than as damage; checked
// here, such a file counts as damaged, and a repaired copy lets its rows be read again.

#include <filesystem>
#include <string>

namespace chiselry {

enum class HeaderState { Absent, Sound, Damaged, Unreadable };

// Absent: no file, or an empty one. `what` says what is wrong when it is not Sound.
[[nodiscard]] HeaderState CheckDatabaseHeader(const std::filesystem::path& file, std::string& what);

// Puts sound values into those fields of a file's bytes (the page size from its pages when the field is
// damaged, or `pageSize` when given). `hasWal`: the journal beside it holds frames, so the file is in WAL
// mode.
void RepairDatabaseHeader(std::string& bytes, bool hasWal, unsigned pageSize = 0);

}  // namespace chiselry
