#include "platform/store/mac_key_file.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/log.h"
#include "platform/store/set_aside.h"

namespace chiselry {
namespace {

enum class ReadResult { Ok, Missing, NotAKey, Unreadable };

bool Transient(int error) { return error == EINTR || error == EAGAIN || error == EIO || error == EBUSY; }

// Reads exactly kMacKeyBytes. A file of any other size or kind is not a key we wrote; a file that is
// there but cannot be read may be a sound key behind a permission or a passing fault, so it is kept.
ReadResult ReadKeyOnce(const std::filesystem::path& path, MacKey& key, int& error) {
    // O_NONBLOCK: a FIFO put in its place must not hang the game at start (it fails S_ISREG below).
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = errno;
        return error == ENOENT ? ReadResult::Missing : ReadResult::Unreadable;
    }
    struct stat st {};
    ReadResult result = ReadResult::Ok;
    if (::fstat(fd, &st) != 0) {
        error = errno;
        result = ReadResult::Unreadable;
    } else if (!S_ISREG(st.st_mode) || st.st_size != static_cast<off_t>(kMacKeyBytes)) {
        result = ReadResult::NotAKey;
    } else if (const ssize_t n = ::read(fd, key.data(), kMacKeyBytes); n != static_cast<ssize_t>(kMacKeyBytes)) {
        error = n < 0 ? errno : 0;
        result = n < 0 ? ReadResult::Unreadable : ReadResult::NotAKey;
    } else if ((st.st_mode & 077) != 0) {
        Log::Warning("Preference key file " + path.string() + " was readable by others; restricting it to its owner");
        if (::fchmod(fd, 0600) != 0) {
            Log::Error("Could not restrict preference key file " + path.string() + " to its owner: " + std::strerror(errno) +
                       "; other accounts on this machine can read it");
        }
    }
    ::close(fd);
    return result;
}

ReadResult ReadKey(const std::filesystem::path& path, MacKey& key, int& error) {
    constexpr int kAttempts = 3;
    ReadResult result = ReadResult::Unreadable;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        error = 0;
        result = ReadKeyOnce(path, key, error);
        if (result != ReadResult::Unreadable || !Transient(error)) break;
        ::usleep(20'000);
    }
    return result;
}

bool WriteAll(int fd, const unsigned char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool CreateKey(const std::filesystem::path& path, MacKey& key) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log::Error("Could not create preference key file " + path.string() + ": " + std::strerror(errno));
        return false;
    }
    randombytes_buf(key.data(), kMacKeyBytes);
    // Durable before any row is signed with it: a key lost in a power cut would orphan every row.
    const bool ok = WriteAll(fd, key.data(), kMacKeyBytes) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
        Log::Error("Could not write preference key file " + path.string());
        ::unlink(path.c_str());  // our own half-written file, holding nothing yet
        return false;
    }
    SyncDirectory(path.parent_path());
    return true;
}

}  // namespace

MacKey::~MacKey() { sodium_memzero(bytes_.data(), bytes_.size()); }

std::optional<LoadedMacKey> LoadOrCreateMacKey(const std::filesystem::path& path) {
    if (sodium_init() < 0) {
        Log::Error("libsodium could not start; preference key unavailable");
        return std::nullopt;
    }
    LoadedMacKey loaded;
    int error = 0;
    switch (ReadKey(path, loaded.key, error)) {
        case ReadResult::Ok: return loaded;
        case ReadResult::Missing: break;
        case ReadResult::Unreadable:
            // A new key would orphan every stored value for good; this run keeps nothing instead.
            Log::Error("Preference key file " + path.string() + " cannot be read (" +
                       (error ? std::strerror(error) : "read failed") + "); it is kept as it is, and nothing is saved in this run");
            return std::nullopt;
        case ReadResult::NotAKey:
            Log::Warning("Preference key file " + path.string() + " cannot be used; making a new one");
            if (!SetAsideDamagedFile(path)) return std::nullopt;
            break;
    }
    if (!CreateKey(path, loaded.key)) return std::nullopt;
    loaded.created = true;
    return loaded;
}

}  // namespace chiselry
