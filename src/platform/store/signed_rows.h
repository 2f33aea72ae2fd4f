#pragma once
// What the preference file holds and how it is signed. Each row is signed with a keyed MAC (BLAKE2b)
// over its key, type and value; a signed directory lists every key the file should hold, so a row that
// is deleted, renamed or has its key damaged is noticed and named.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/store/mac_key_file.h"

struct sqlite3;

namespace chiselry {

using PreferenceValue = std::variant<int32_t, float, int64_t, std::string>;
using PreferenceValues = std::map<std::string, PreferenceValue, std::less<>>;
using Mac = std::array<unsigned char, 32>;

// Stored in the type column and signed with the row; the numbers are part of the file format.
enum class RowType : int { Int = 1, Float = 2, Long = 3, String = 4 };
[[nodiscard]] RowType TypeOf(const PreferenceValue& value);

[[nodiscard]] Mac RowMac(const MacKey& secret, std::string_view key, const PreferenceValue& value);

// The directory: every key, sorted, each as a 4-byte little-endian length and its bytes.
[[nodiscard]] std::string EncodeKeys(const PreferenceValues& values);
[[nodiscard]] std::optional<std::vector<std::string>> DecodeKeys(std::string_view blob);
[[nodiscard]] Mac DirectoryMac(const MacKey& secret, std::string_view blob);

// Everything a file was found to hold.
struct StoreContents {
    PreferenceValues values;  // the rows whose signature verifies
    struct Rejected {
        std::string key;  // as found in the file; may itself be damaged
        std::string why;
    };
    std::vector<Rejected> rejected;
    std::optional<std::vector<std::string>> directory;  // none in files written before it existed
    bool directoryDamaged = false;
    bool outOfOrder = false;  // keys not in ascending order: lookups in the file would miss rows
    bool complete = true;     // false when reading stopped early (damage or an I/O error)
    int errorCode = 0;        // SQLite's code when reading stopped early

    // Keys the directory names that no verified row holds.
    [[nodiscard]] std::vector<std::string> MissingKeys() const;
    [[nodiscard]] bool Sound() const;
};

// Reads every row and the directory of an open connection, by a scan that does not rely on the order
// of the keys.
[[nodiscard]] StoreContents ReadContents(sqlite3* db, const MacKey& secret);

}  // namespace chiselry
