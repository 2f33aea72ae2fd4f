#pragma once
// The secret that signs every stored row. It is random per install and lives in a file of its own,
// readable by the player's account only (0600), so copying rows between installs or editing them by
// hand is caught.

#include <array>
#include <filesystem>
#include <optional>

namespace chiselry {

inline constexpr std::size_t kMacKeyBytes = 32;

class MacKey {
public:
    MacKey() = default;
    ~MacKey();  // wipes the bytes
    MacKey(const MacKey& other) = default;
    MacKey& operator=(const MacKey& other) = default;

    [[nodiscard]] const unsigned char* data() const { return bytes_.data(); }
    [[nodiscard]] unsigned char* data() { return bytes_.data(); }

private:
    std::array<unsigned char, kMacKeyBytes> bytes_{};
};

struct LoadedMacKey {
    MacKey key;
    bool created = false;  // a new key: rows signed with an earlier one will no longer verify
};

// Reads the key at `path`, or creates it (O_CREAT | O_EXCL, mode 0600) when there is none. A file that
// is not a key (wrong size or kind) is set aside and replaced; one that exists but cannot be read
// (permission, a fault that outlasts a few retries) is left alone. Nothing when no key can be used
// (logged).
[[nodiscard]] std::optional<LoadedMacKey> LoadOrCreateMacKey(const std::filesystem::path& path);

}  // namespace chiselry
