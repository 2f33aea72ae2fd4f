/*
 * Renames a damaged file to a free, time-stamped name in its own directory, then flushes that
 * directory so the new name reaches the disk. Staying in one directory spares the rename from
 * crossing file systems.
 */
#include "platform/store/set_aside.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <system_error>

#include "platform/log.h"

namespace chiselry {
namespace {

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

std::filesystem::path FreeAsideName(const std::filesystem::path& file) {
    const std::string base = file.string() + ".damaged-" + UtcStamp();
    std::filesystem::path candidate = base;
    std::error_code ec;
    // exists follows links, so a dangling link looks free to it; is_symlink catches that, since
    // rename would replace the link. A second file set aside in the same second gets "-1" after
    // the stamp.
    for (int n = 1; std::filesystem::exists(candidate, ec) || std::filesystem::is_symlink(candidate, ec); ++n) {
        candidate = base + "-" + std::to_string(n);
    }
    return candidate;
}

}  // namespace

std::optional<std::filesystem::path> SetAsideDamagedFile(const std::filesystem::path& file) {
    const std::filesystem::path aside = FreeAsideName(file);
    if (std::rename(file.c_str(), aside.c_str()) != 0) {
        Log::Error("Could not set aside damaged file " + file.string() + ": " + std::strerror(errno));
        return std::nullopt;
    }
    SyncDirectory(file.parent_path());
    Log::Warning("Damaged file " + file.string() + " set aside as " + aside.string());
    return aside;
}

void SyncDirectory(const std::filesystem::path& dir) {
    // A bare file name has an empty parent path, which means the current directory.
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace chiselry
