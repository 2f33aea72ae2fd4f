/*
 * Checks and mends the constrained fields of an SQLite header as raw bytes, without opening the
 * database through SQLite. The check reads the first 100 bytes of the file and reports the first
 * bad field; the repair works on bytes already in memory and writes nothing to disk. Both share
 * the big-endian helpers and the page size rule, but each spells out the other ranges, so a change
 * to one must be made in both.
 */
#include "platform/store/database_header.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace chiselry {
namespace {

constexpr std::size_t kHeaderBytes = 100;
constexpr char kMagic[] = "SQLite format 3";  // with its terminating zero: 16 bytes

// Bytes 0x10 0x00 give 0x1000, or 4096. The unsigned cast keeps a byte of 0x80 or more from
// sign-extending over the bytes before it.
uint32_t BigEndian(const std::string& bytes, std::size_t at, int size) {
    uint32_t value = 0;
    for (int i = 0; i < size; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

void PutBigEndian(std::string& bytes, std::size_t at, int size, uint32_t value) {
    for (int i = size - 1; i >= 0; --i, value >>= 8) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value & 0xff);
}

// A field of 1 stands for 65536, which two bytes cannot hold. The mask test admits powers of two:
// 4096 & 4095 is 0, while 1000 & 999 is 992.
bool SoundPageSize(uint32_t field) { return field == 1 || (field >= 512 && field <= 32768 && (field & (field - 1)) == 0); }

// The first field that is wrong, or "".
std::string FirstWrongField(const std::string& h) {
    if (std::memcmp(h.data(), kMagic, sizeof kMagic) != 0) return "it is not an SQLite file";
    if (!SoundPageSize(BigEndian(h, 16, 2))) return "its header has a wrong page size";
    const auto writeVersion = static_cast<unsigned char>(h[18]), readVersion = static_cast<unsigned char>(h[19]);
    if (writeVersion < 1 || writeVersion > 2 || readVersion < 1 || readVersion > 2) return "its header has a wrong file format version";
    if (h[21] != 64 || h[22] != 32 || h[23] != 32) return "its header has a wrong payload fractions";
    const uint32_t schemaFormat = BigEndian(h, 44, 4);
    if (schemaFormat < 1 || schemaFormat > 4) return "its header has a wrong schema format";
    const uint32_t encoding = BigEndian(h, 56, 4);
    if (encoding > 3) return "its header has a wrong text encoding";
    return "";
}

}  // namespace

HeaderState CheckDatabaseHeader(const std::filesystem::path& file, std::string& what) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return ec ? HeaderState::Unreadable : HeaderState::Absent;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        what = "it cannot be opened";
        return HeaderState::Unreadable;
    }
    std::string header(kHeaderBytes, '\0');
    in.read(header.data(), kHeaderBytes);
    if (in.bad()) {
        what = "its header cannot be read";
        return HeaderState::Unreadable;
    }
    // A short read sets eof and fail but not bad, so the count is what tells an empty file from a
    // cut-off one.
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got == 0) return HeaderState::Absent;
    if (got < kHeaderBytes) {
        what = "it is shorter than a database header";
        return HeaderState::Damaged;
    }
    const std::string wrong = FirstWrongField(header);
    if (wrong.empty()) return HeaderState::Sound;
    what = wrong;
    return HeaderState::Damaged;
}

void RepairDatabaseHeader(std::string& bytes, bool hasWal, unsigned pageSize) {
    if (bytes.size() < kHeaderBytes) return;
    std::memcpy(bytes.data(), kMagic, sizeof kMagic);
    if (pageSize != 0) {
        PutBigEndian(bytes, 16, 2, pageSize == 65536 ? 1 : pageSize);
    } else if (!SoundPageSize(BigEndian(bytes, 16, 2))) {
        // The second page starts with a b-tree page type: try the sizes SQLite allows.
        uint32_t found = 4096;
        // Smallest first, and a size is tried when the whole second page fits: 4096 needs at least
        // 8192 bytes and looks at byte 4096. With no match, 4096 stays.
        for (uint32_t size = 512; size <= 65536; size *= 2) {
            if (bytes.size() >= size * 2) {
                const auto type = static_cast<unsigned char>(bytes[size]);
                if (type == 2 || type == 5 || type == 10 || type == 13) {
                    found = size;
                    break;
                }
            }
        }
        PutBigEndian(bytes, 16, 2, found == 65536 ? 1 : found);
    }
    const char version = hasWal ? 2 : 1;
    // A version byte that is already 1 or 2 is kept; hasWal decides the others.
    if (bytes[18] != 1 && bytes[18] != 2) bytes[18] = version;
    if (bytes[19] != 1 && bytes[19] != 2) bytes[19] = version;
    bytes[21] = 64;
    bytes[22] = 32;
    bytes[23] = 32;
    const uint32_t schemaFormat = BigEndian(bytes, 44, 4);
    if (schemaFormat < 1 || schemaFormat > 4) PutBigEndian(bytes, 44, 4, 4);
    if (BigEndian(bytes, 56, 4) > 3) PutBigEndian(bytes, 56, 4, 1);
}

}  // namespace chiselry
