#pragma once
// Damaged player files are never deleted: they are renamed to "<name>.damaged-<UTC time>" so the player
// (or support) can still recover them, and the game starts afresh beside them.

#include <filesystem>
#include <optional>

namespace chiselry {

// Renames `file` out of the way and returns its new path; nothing when the rename failed (logged).
[[nodiscard]] std::optional<std::filesystem::path> SetAsideDamagedFile(const std::filesystem::path& file);

// Flushes a directory's entries (a created or renamed file) to disk. Best effort.
void SyncDirectory(const std::filesystem::path& dir);

}  // namespace chiselry
