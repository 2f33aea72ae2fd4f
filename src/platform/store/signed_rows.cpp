/*
 * Loads a preference database into StoreContents, taking in the values whose keyed hash matches.
 * ReadContents scans the rows, then the directory, a signed list of the keys that should be there.
 * A row's MAC catches an altered row but cannot show that a row is gone; comparing the directory
 * with the accepted values does. Problems are gathered in the contents instead of stopping at the
 * first bad row, so sound rows come through beside it. Changing the bytes fed to a MAC makes rows
 * already stored fail their check.
 */
#include "platform/store/signed_rows.h"

#include <sodium.h>
#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <limits>

namespace chiselry {
namespace {

static_assert(kMacKeyBytes == crypto_generichash_KEYBYTES);
// MacMatches compares with crypto_verify_32, which takes exactly this many bytes, so a Mac of
// another length must not compile.
static_assert(crypto_generichash_BYTES == std::tuple_size_v<Mac>);

// Puts the low byte first whatever the machine's own order: 258 in 4 bytes gives 02 01 00 00. The
// count must be at most 8, the size of the buffer.
void AddLittleEndian(crypto_generichash_state& state, uint64_t value, int bytes) {
    std::array<unsigned char, 8> out{};
    for (int i = 0; i < bytes; ++i) out[static_cast<std::size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
    crypto_generichash_update(&state, out.data(), static_cast<unsigned long long>(bytes));
}

void AddBytes(crypto_generichash_state& state, std::string_view bytes) {
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// A row's MAC starts with its key's length, which is never this, so a directory cannot pass for a row.
constexpr uint64_t kDirectoryMark = ~uint64_t{0};

// SQLite gives null for an empty blob, hence the fallback. The view points into SQLite's memory
// and is void after the next step or finalize, so whatever is kept must be copied.
std::string_view ColumnBytes(sqlite3_stmt* row, int column) {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row, column));
    return {bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(row, column))};
}

// The value columns of the current row, checked against its declared type. Floats are kept as their
// bit pattern, so every float (NaN included, which SQLite would turn into NULL) comes back exactly.
std::optional<PreferenceValue> ColumnValue(sqlite3_stmt* row, int typeColumn, int valueColumn) {
    // Storage classes are tested before reading because SQLite would otherwise convert silently,
    // such as the text "12" to the integer 12.
    if (sqlite3_column_type(row, typeColumn) != SQLITE_INTEGER) return std::nullopt;
    const int64_t type = sqlite3_column_int64(row, typeColumn);
    const int storage = sqlite3_column_type(row, valueColumn);
    if (type == static_cast<int>(RowType::String)) {
        if (storage != SQLITE_TEXT) return std::nullopt;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, valueColumn));
        return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(row, valueColumn)));
    }
    if (storage != SQLITE_INTEGER) return std::nullopt;
    const int64_t number = sqlite3_column_int64(row, valueColumn);
    switch (type) {
        case static_cast<int>(RowType::Int):
            // A stored 2147483648 is refused here instead of wrapping to a negative number.
            if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) break;
            return static_cast<int32_t>(number);
        case static_cast<int>(RowType::Float):
            // The bits must fit 32 unsigned bits: 1.0f is stored as 1065353216, which is
            // 0x3F800000.
            if (number < 0 || number > std::numeric_limits<uint32_t>::max()) break;
            return std::bit_cast<float>(static_cast<uint32_t>(number));
        case static_cast<int>(RowType::Long): return number;
        default: break;
    }
    return std::nullopt;
}

bool MacMatches(sqlite3_stmt* row, int column, const Mac& expected) {
    if (sqlite3_column_type(row, column) != SQLITE_BLOB) return false;
    const std::string_view mac = ColumnBytes(row, column);
    // The length is tested first because crypto_verify_32 reads 32 bytes from both sides. Its
    // running time does not depend on where they differ.
    return mac.size() == expected.size() &&
           crypto_verify_32(expected.data(), reinterpret_cast<const unsigned char*>(mac.data())) == 0;
}

struct Finalize {
    sqlite3_stmt* statement;
    // Runs on every return path; finalizing the null left by a failed prepare does nothing.
    ~Finalize() { sqlite3_finalize(statement); }
};

// Puts each row in values or rejected and goes on after a bad one. An SQLite error ends the scan,
// keeps the rows read so far and clears complete.
void ReadRows(sqlite3* db, const MacKey& secret, StoreContents& c) {
    sqlite3_stmt* row = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, type, value, mac FROM prefs", -1, &row, nullptr);
    const Finalize finalize{row};
    if (rc != SQLITE_OK) {
        c.complete = false;
        c.errorCode = rc;
        return;
    }
    std::optional<std::string> previous;
    while ((rc = sqlite3_step(row)) == SQLITE_ROW) {
        std::string key(ColumnBytes(row, 0));
        // SQLite compares keys bytewise, as std::string does.
        if (previous && !(*previous < key)) c.outOfOrder = true;
        // Noted before the value is judged, so rejected rows take part in the order check too.
        previous = key;
        const auto value = sqlite3_column_type(row, 0) == SQLITE_TEXT ? ColumnValue(row, 1, 2) : std::nullopt;
        if (!value) {
            c.rejected.push_back({std::move(key), "it could not be read"});
        } else if (!MacMatches(row, 3, RowMac(secret, key, *value))) {
            c.rejected.push_back({std::move(key), "it failed its integrity check"});
        } else if (!c.values.emplace(key, *value).second) {
            c.outOfOrder = true;  // the same key twice: only a damaged tree holds that
        }
    }
    if (rc != SQLITE_DONE) {
        c.complete = false;
        c.errorCode = rc;
    }
}

void ReadDirectory(sqlite3* db, const MacKey& secret, StoreContents& c) {
    sqlite3_stmt* row = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT keys, mac FROM directory WHERE id = 1", -1, &row, nullptr);
    const Finalize finalize{row};
    if (rc != SQLITE_OK) {
        // The low byte is the primary result code, so extended codes are recognised too. With no
        // table, directory stays unset and no key can be reported missing.
        const bool missingTable = (rc & 0xff) == SQLITE_ERROR;  // a file from before the directory
        if (!missingTable) {
            c.complete = false;
            c.errorCode = rc;
        }
        return;
    }
    rc = sqlite3_step(row);
    if (rc == SQLITE_DONE) {
        c.directoryDamaged = true;  // the table is made with its row; an empty one was emptied
        return;
    }
    if (rc != SQLITE_ROW) {
        c.complete = false;
        c.errorCode = rc;
        return;
    }
    const std::string_view blob = ColumnBytes(row, 0);
    // The keys are copied out of the blob here but reach c.directory only once the MAC over the
    // raw bytes has matched.
    auto keys = sqlite3_column_type(row, 0) == SQLITE_BLOB ? DecodeKeys(blob) : std::nullopt;
    if (!keys || !MacMatches(row, 1, DirectoryMac(secret, blob))) {
        c.directoryDamaged = true;
        return;
    }
    c.directory = std::move(keys);
}

}  // namespace

// The variant's index counts from 0 and RowType from 1, so the alternatives must keep RowType's
// order; this number is also hashed into the row's MAC.
RowType TypeOf(const PreferenceValue& value) { return static_cast<RowType>(static_cast<int>(value.index()) + 1); }

// MAC over the key (length first, so key and value cannot trade bytes), the type and the value in a
// fixed byte order; floats by their bits.
Mac RowMac(const MacKey& secret, std::string_view key, const PreferenceValue& value) {
    crypto_generichash_state state;
    crypto_generichash_init(&state, secret.data(), kMacKeyBytes, crypto_generichash_BYTES);
    // With T for the string type byte, key "a" with text "bTc" and key "aTb" with text "c" would
    // both feed aTbTc; the lengths 1 and 3 tell them apart.
    AddLittleEndian(state, key.size(), 8);
    AddBytes(state, key);
    AddLittleEndian(state, static_cast<uint64_t>(TypeOf(value)), 1);
    // At most one of these branches runs, as the variant holds one type. The type byte hashed
    // above keeps a float apart from an integer with the same bits.
    if (const auto* i = std::get_if<int32_t>(&value)) AddLittleEndian(state, static_cast<uint32_t>(*i), 4);
    if (const auto* f = std::get_if<float>(&value)) AddLittleEndian(state, std::bit_cast<uint32_t>(*f), 4);
    if (const auto* l = std::get_if<int64_t>(&value)) AddLittleEndian(state, static_cast<uint64_t>(*l), 8);
    if (const auto* s = std::get_if<std::string>(&value)) AddBytes(state, *s);
    Mac mac;
    crypto_generichash_final(&state, mac.data(), mac.size());
    return mac;
}

// The key "hi" becomes 02 00 00 00 68 69. Keys follow the order of values, and no values give an
// empty blob.
std::string EncodeKeys(const PreferenceValues& values) {
    std::string blob;
    for (const auto& [key, value] : values) {
        for (int i = 0; i < 4; ++i) blob += static_cast<char>((key.size() >> (8 * i)) & 0xff);
        blob += key;
    }
    return blob;
}

// Undoes EncodeKeys. One to three bytes left over cannot hold a length, and a length running past
// the end is refused, so a list cut inside an entry yields nothing. An empty blob is a valid,
// empty list.
std::optional<std::vector<std::string>> DecodeKeys(std::string_view blob) {
    std::vector<std::string> keys;
    while (!blob.empty()) {
        if (blob.size() < 4) return std::nullopt;
        std::size_t size = 0;
        for (int i = 0; i < 4; ++i) size |= static_cast<std::size_t>(static_cast<unsigned char>(blob[static_cast<std::size_t>(i)])) << (8 * i);
        blob.remove_prefix(4);
        if (size > blob.size()) return std::nullopt;
        keys.emplace_back(blob.substr(0, size));
        blob.remove_prefix(size);
    }
    return keys;
}

// Signs the encoded bytes as they stand, so a stored blob is checked without encoding its keys
// again.
Mac DirectoryMac(const MacKey& secret, std::string_view blob) {
    crypto_generichash_state state;
    crypto_generichash_init(&state, secret.data(), kMacKeyBytes, crypto_generichash_BYTES);
    AddLittleEndian(state, kDirectoryMark, 8);
    AddBytes(state, blob);
    Mac mac;
    crypto_generichash_final(&state, mac.data(), mac.size());
    return mac;
}

// A key whose row was rejected counts as missing too, since it is not in values. An unset
// directory gives an empty result even when it was damaged, which is why Sound tests
// directoryDamaged separately.
std::vector<std::string> StoreContents::MissingKeys() const {
    std::vector<std::string> missing;
    if (!directory) return missing;
    for (const std::string& key : *directory)
        if (!values.contains(key)) missing.push_back(key);
    return missing;
}

bool StoreContents::Sound() const {
    return complete && rejected.empty() && !directoryDamaged && !outOfOrder && MissingKeys().empty();
}

// The directory is read even when the row scan failed; if both meet an SQLite error, errorCode
// holds the later one.
StoreContents ReadContents(sqlite3* db, const MacKey& secret) {
    StoreContents contents;
    ReadRows(db, secret, contents);
    ReadDirectory(db, secret, contents);
    return contents;
}

}  // namespace chiselry
