// The baked atlas kept in a file: a header naming the fonts it was baked from (size and time of each), then
// the atlas's arrays as they are in memory. Anything that does not read back whole and consistent is
// baked again.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <type_traits>

#include "app/font_atlas.h"
#include "platform/log.h"

namespace chiselry {

namespace {

// Checked before anything else is read; a file that begins otherwise is refused.
constexpr char kMagic[8] = {'C', 'H', 'F', 'A', 'T', 'L', 'S', '1'};

// Four 8-byte fields leave no padding, so the struct can go to the file as raw bytes and be
// compared after reading.
struct Key {
    uint64_t sizes[2] = {0, 0};
    int64_t times[2] = {0, 0};
    bool operator==(const Key&) const = default;
};

// False when either font's size or time cannot be had. LoadCached then goes straight to Load,
// which reports a font it cannot read.
bool KeyOf(const std::filesystem::path& regular, const std::filesystem::path& bold, Key& key) {
    const std::filesystem::path paths[2] = {regular, bold};
    for (int f = 0; f < 2; ++f) {
        std::error_code ec;
        key.sizes[f] = std::filesystem::file_size(paths[f], ec);
        if (ec) return false;
        key.times[f] = std::filesystem::last_write_time(paths[f], ec).time_since_epoch().count();
        if (ec) return false;
    }
    return true;
}

// Writes the bytes as they lie in memory, so the file suits only a program with the same type
// layouts and byte order.
template <class T>
void Put(std::ofstream& out, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    out.write(reinterpret_cast<const char*>(&value), sizeof value);
}

template <class T>
void PutArray(std::ofstream& out, const std::vector<T>& values) {
    static_assert(std::is_trivially_copyable_v<T>);
    // The length goes first, as 64 bits, for GetArray to check before it allocates.
    Put(out, static_cast<uint64_t>(values.size()));
    out.write(reinterpret_cast<const char*>(values.data()), static_cast<std::streamsize>(values.size() * sizeof(T)));
}

template <class T>
bool Get(std::ifstream& in, T& value) {
    return static_cast<bool>(in.read(reinterpret_cast<char*>(&value), sizeof value));
}

// At most `limit` elements: a broken length cannot ask for the whole memory.
template <class T>
bool GetArray(std::ifstream& in, std::vector<T>& values, uint64_t limit) {
    uint64_t count = 0;
    if (!Get(in, count) || count > limit) return false;
    values.resize(count);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(values.data()), static_cast<std::streamsize>(count * sizeof(T))));
}

}  // namespace

// FontAtlas names this struct a friend, which lets it reach the private arrays. Read must take the
// fields in exactly the order Write puts them, since nothing in the file labels them.
struct FontAtlasCache {
    static bool Read(const std::filesystem::path& file, const Key& key, FontAtlas& atlas) {
        std::ifstream in(file, std::ios::binary);
        char magic[sizeof kMagic];
        Key stored;
        if (!in || !in.read(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0 || !Get(in, stored) ||
            !(stored == key))
            return false;
        // 65536 elements leave ample room for the 9025 kerning entries of a face, and 2^26 pixels
        // allow 65536 rows at a width of 1024.
        constexpr uint64_t kMaxGlyphs = 1 << 16, kMaxPixels = 1 << 26;
        // The first failed read turns `ok` false and the rest are skipped, which leaves the atlas
        // partly filled; the caller must drop it.
        bool ok = GetArray(in, atlas.codepoints_, kMaxGlyphs);
        for (int f = 0; f < 2 && ok; ++f)
            ok = GetArray(in, atlas.glyphs_[f], kMaxGlyphs) && GetArray(in, atlas.kerning_[f], kMaxGlyphs) &&
                 Get(in, atlas.faces_[f]);
        ok = ok && GetArray(in, atlas.pixels_, kMaxPixels) && Get(in, atlas.width_) && Get(in, atlas.height_) &&
             Get(in, atlas.fallback_);
        const auto kerned = static_cast<size_t>(FontAtlas::kKerned) * FontAtlas::kKerned;
        // The lookups index without bounds checks, so the sizes have to agree here: a glyph for
        // each character in both faces, full kerning tables, and a fallback inside the glyph
        // arrays.
        return ok && !atlas.codepoints_.empty() && atlas.width_ > 0 && atlas.height_ > 0 &&
               atlas.pixels_.size() == static_cast<size_t>(atlas.width_) * static_cast<size_t>(atlas.height_) &&
               atlas.glyphs_[0].size() == atlas.codepoints_.size() && atlas.glyphs_[1].size() == atlas.codepoints_.size() &&
               atlas.kerning_[0].size() == kerned && atlas.kerning_[1].size() == kerned && atlas.fallback_ >= 0 &&
               static_cast<size_t>(atlas.fallback_) < atlas.codepoints_.size();
    }

    // Written beside and renamed into place, so a reader never sees half a file.
    static void Write(const std::filesystem::path& file, const Key& key, const FontAtlas& atlas) {
        std::error_code ec;
        // An error here is not looked at, because opening the file below fails if the folder is
        // absent.
        std::filesystem::create_directories(file.parent_path(), ec);
        // In the same folder as the target, so the rename stays within one file system.
        const std::filesystem::path partial = file.string() + ".partial";
        {
            // The inner scope closes the stream before the file is renamed.
            std::ofstream out(partial, std::ios::binary | std::ios::trunc);
            if (!out) return;
            out.write(kMagic, sizeof kMagic);
            Put(out, key);
            PutArray(out, atlas.codepoints_);
            for (int f = 0; f < 2; ++f) {
                PutArray(out, atlas.glyphs_[f]);
                PutArray(out, atlas.kerning_[f]);
                Put(out, atlas.faces_[f]);
            }
            PutArray(out, atlas.pixels_);
            Put(out, atlas.width_);
            Put(out, atlas.height_);
            Put(out, atlas.fallback_);
            // A stream stays failed once a write has failed, so this one test covers all the
            // writes above, a full disk included.
            if (!out.flush()) {
                out.close();
                std::filesystem::remove(partial, ec);
                return;
            }
        }
        // Replaces an older cache, such as one baked from fonts that have since changed.
        std::filesystem::rename(partial, file, ec);
        if (ec) {
            Log::Warning("Cannot keep the font atlas in " + file.string() + ": " + ec.message());
            std::filesystem::remove(partial, ec);
        }
    }
};

std::unique_ptr<FontAtlas> FontAtlas::LoadCached(const std::filesystem::path& cacheFile, const std::filesystem::path& regular,
                                                 const std::filesystem::path& bold) {
    Key key;
    if (cacheFile.empty() || !KeyOf(regular, bold, key)) return Load(regular, bold);
    // A separate object for the attempt: if Read fails halfway, its remains are discarded and Load
    // starts with a new atlas.
    auto cached = std::unique_ptr<FontAtlas>(new FontAtlas());
    if (FontAtlasCache::Read(cacheFile, key, *cached)) return cached;
    std::unique_ptr<FontAtlas> baked = Load(regular, bold);
    // A failed bake is not written, so the next start tries the fonts again.
    if (baked) FontAtlasCache::Write(cacheFile, key, *baked);
    return baked;
}

// An empty path, given when neither variable is set, makes LoadCached bake without a cache.
std::filesystem::path FontAtlas::DefaultCacheFile() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && *xdg) return std::filesystem::path(xdg) / "chiselry" / "font-atlas.bin";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / ".cache" / "chiselry" / "font-atlas.bin";
    return {};
}

}  // namespace chiselry
