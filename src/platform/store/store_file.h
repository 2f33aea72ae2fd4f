#pragma once
// Opening and reading the preference file: telling damage from passing I/O faults, salvaging the rows
// of a damaged file without changing it, and setting a damaged file aside with its journal.

#include <filesystem>
#include <string>

#include "platform/store/mac_key_file.h"
#include "platform/store/signed_rows.h"

struct sqlite3;

namespace chiselry {

struct FileReading {
    enum class Outcome {
        Read,      // `db` is open and `contents` is everything the file holds
        Damaged,   // shown to be damaged; `why` says how (`contents` holds what a sound connection read)
        Unusable,  // cannot be opened or read, for a reason that is not damage; the file is left alone
    };
    Outcome outcome = Outcome::Unusable;
    sqlite3* db = nullptr;  // the caller owns it
    bool readOnly = false;
    StoreContents contents;
    std::string why;
};

// Opens `file` (creating it when `writable`) and reads it; I/O errors are retried a few times first.
[[nodiscard]] FileReading ReadStoreFile(const std::filesystem::path& file, const MacKey& key, bool writable);

// The rows of a damaged file, read from a copy whose header is repaired; the file itself is not touched.
[[nodiscard]] StoreContents SalvageStoreFile(const std::filesystem::path& file, const MacKey& key);

// The rows of the verified copy; empty when there is none or it cannot be read.
[[nodiscard]] StoreContents ReadVerifiedCopy(const std::filesystem::path& copy, const MacKey& key);

// The WAL and its index belong to the damaged file: left in place they would be replayed into the
// fresh database.
[[nodiscard]] bool SetAsideDatabase(const std::filesystem::path& db);

// SQLite's text for a result code.
[[nodiscard]] std::string ResultText(int code);

}  // namespace chiselry
