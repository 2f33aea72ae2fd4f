/*
 * Bakes two font files into one single-channel distance-field atlas and answers lookups of glyphs
 * and kerning from it. Load works in two passes: the first reads metrics, kerning and a bitmap per
 * character from each face, the second packs all the bitmaps together and only then fills in quads
 * and texture coordinates, since these need the final atlas height. The lookups rely on the sorted
 * character list, whose positions index the glyph arrays of both faces.
 */
#include "app/font_atlas.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/log.h"

// The implementation stays private to this file, so another library bundling stb cannot clash with it.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace chiselry {
namespace {

constexpr float kBakePixels = 40;  // glyph size in the atlas; the distance field scales from it
constexpr int kPadding = 5;        // pixels of distance field around each glyph
// With a padding of 5 the field changes by 128 / 5 = 25.6 per pixel, so it fades from 128 on the
// outline to 0 five pixels outside it.
constexpr unsigned char kOnEdge = 128;
constexpr int kAtlasWidth = 1024;

// 95 ASCII, 96 Latin-1 and 20 further characters, 211 in all. The order matters: indexOf searches
// by halves, and glyph() takes for granted that codes 32 to 126 fill the first 95 places without a
// gap.
std::vector<char32_t> CharacterSet() {
    std::vector<char32_t> set;
    for (char32_t c = 32; c <= 126; ++c) set.push_back(c);
    for (char32_t c = 160; c <= 255; ++c) set.push_back(c);
    // Punctuation, money and the little signs an interface reaches for.
    for (char32_t c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2190, 0x2191, 0x2192,
                       0x2193, 0x2605, 0x2606, 0x2665, 0x2713, 0x2715, 0x221E, 0x2212})
        set.push_back(c);
    std::sort(set.begin(), set.end());
    return set;
}

// A glyph between the two passes of Load: its bitmap, the offset of the bitmap's top-left corner
// from the pen with y down, and its place in the atlas once packed.
struct Baked {
    std::vector<uint8_t> bitmap;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    int atlasX = 0, atlasY = 0;
};

bool ReadFile(const std::filesystem::path& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file counts as unreadable, so the font parser is never handed a buffer with no
    // bytes.
    return !out.empty();
}

}  // namespace

std::unique_ptr<FontAtlas> FontAtlas::Load(const std::filesystem::path& regular, const std::filesystem::path& bold) {
    auto atlas = std::unique_ptr<FontAtlas>(new FontAtlas());
    atlas->codepoints_ = CharacterSet();
    const size_t count = atlas->codepoints_.size();
    std::array<std::vector<Baked>, 2> baked;
    const std::filesystem::path paths[2] = {regular, bold};

    for (int f = 0; f < 2; ++f) {
        std::vector<uint8_t> file;
        if (!ReadFile(paths[f], file)) {
            Log::Error("Cannot read the font " + paths[f].string() + " (Debian package fonts-dejavu-core)");
            return nullptr;
        }
        // stb_truetype keeps a pointer into the file's bytes instead of copying them, so `file`
        // must live as long as `info` is used.
        stbtt_fontinfo info;
        const int offset = stbtt_GetFontOffsetForIndex(file.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&info, file.data(), offset)) {
            Log::Error("The font " + paths[f].string() + " is not a TrueType font stb_truetype can read");
            return nullptr;
        }
        const float scale = stbtt_ScaleForPixelHeight(&info, kBakePixels);
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
        atlas->faces_[f] = {static_cast<float>(ascent) * scale / kBakePixels, static_cast<float>(descent) * scale / kBakePixels,
                            static_cast<float>(gap) * scale / kBakePixels};

        atlas->glyphs_[f].resize(count);
        baked[f].resize(count);
        for (size_t i = 0; i < count; ++i) {
            const auto cp = static_cast<int>(atlas->codepoints_[i]);
            if (stbtt_FindGlyphIndex(&info, cp) == 0) continue;  // left empty; glyph() falls back to '?'
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&info, cp, &advance, &bearing);
            // Stored before the bitmap is asked for, so that a space, which has none, still moves
            // the pen. An advance of 0 is what marks a character as lacking in glyph().
            atlas->glyphs_[f][i].advance = static_cast<float>(advance) * scale / kBakePixels;
            Baked& b = baked[f][i];
            unsigned char* sdf = stbtt_GetCodepointSDF(&info, scale, cp, kPadding, kOnEdge, float(kOnEdge) / kPadding, &b.w,
                                                       &b.h, &b.xoff, &b.yoff);
            if (!sdf) continue;  // blank, like the space
            b.bitmap.assign(sdf, sdf + static_cast<size_t>(b.w) * static_cast<size_t>(b.h));
            stbtt_FreeSDF(sdf, nullptr);
        }

        // One row per left character and one column per right one, 95 x 95 = 9025 entries for each
        // face.
        atlas->kerning_[f].assign(static_cast<size_t>(kKerned) * kKerned, 0);
        for (char32_t a = kFirstKerned; a <= kLastKerned; ++a)
            for (char32_t c = kFirstKerned; c <= kLastKerned; ++c)
                atlas->kerning_[f][(a - kFirstKerned) * kKerned + (c - kFirstKerned)] =
                    static_cast<float>(stbtt_GetCodepointKernAdvance(&info, static_cast<int>(a), static_cast<int>(c))) *
                    scale / kBakePixels;
    }

    // Shelf packing, tallest first, one pixel apart so filtering never bleeds between glyphs.
    std::vector<Baked*> order;
    // The pointers lead into the vectors of `baked`, which must not be resized from here on.
    for (auto& face : baked)
        for (Baked& b : face)
            if (!b.bitmap.empty()) order.push_back(&b);
    std::sort(order.begin(), order.end(), [](const Baked* a, const Baked* b) { return a->h > b->h; });
    int x = 1, y = 1, shelf = 0;
    for (Baked* b : order) {
        // A glyph that would not leave a free column at the right edge opens a new shelf: at x =
        // 1000 a width of 30 gives 1031, over 1024, so it goes to x = 1 below the tallest glyph of
        // the current shelf.
        if (x + b->w + 1 > kAtlasWidth) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        b->atlasX = x;
        b->atlasY = y;
        x += b->w + 1;
        shelf = std::max(shelf, b->h);
    }
    atlas->width_ = kAtlasWidth;
    atlas->height_ = y + shelf + 1;
    atlas->pixels_.assign(static_cast<size_t>(atlas->width_) * static_cast<size_t>(atlas->height_), 0);
    const float W = static_cast<float>(atlas->width_), H = static_cast<float>(atlas->height_);
    for (int f = 0; f < 2; ++f)
        for (size_t i = 0; i < count; ++i) {
            const Baked& b = baked[f][i];
            if (b.bitmap.empty()) continue;
            for (int row = 0; row < b.h; ++row)
                std::memcpy(&atlas->pixels_[static_cast<size_t>(b.atlasY + row) * static_cast<size_t>(atlas->width_) +
                                            static_cast<size_t>(b.atlasX)],
                            &b.bitmap[static_cast<size_t>(row) * static_cast<size_t>(b.w)], static_cast<size_t>(b.w));
            // The offsets count downwards and the quad upwards, hence the minus signs: yoff -30
            // with h 35 gives a top of 30 / 40 = 0.75 and a bottom of -5 / 40 = -0.125.
            Glyph& g = atlas->glyphs_[f][i];
            // The bitmap's first row is the glyph's top: it sits at the smaller v.
            g.boxMin = Vec2(static_cast<float>(b.xoff), -static_cast<float>(b.yoff + b.h)) / kBakePixels;
            g.boxMax = Vec2(static_cast<float>(b.xoff + b.w), -static_cast<float>(b.yoff)) / kBakePixels;
            g.uvMin = Vec2(static_cast<float>(b.atlasX) / W, static_cast<float>(b.atlasY + b.h) / H);
            g.uvMax = Vec2(static_cast<float>(b.atlasX + b.w) / W, static_cast<float>(b.atlasY) / H);
        }
    atlas->fallback_ = atlas->indexOf(U'?');
    return atlas;
}

// Position in the sorted list, or -1 when the character is not in the set.
int FontAtlas::indexOf(char32_t codepoint) const {
    const auto it = std::lower_bound(codepoints_.begin(), codepoints_.end(), codepoint);
    return it != codepoints_.end() && *it == codepoint ? static_cast<int>(it - codepoints_.begin()) : -1;
}

const Glyph& FontAtlas::glyph(bool bold, char32_t codepoint) const {
    const auto& glyphs = glyphs_[bold];
    // ASCII skips the search: 'A' is 65 - 32 = 33.
    const int i = codepoint >= 32 && codepoint <= 126 ? static_cast<int>(codepoint - 32) : indexOf(codepoint);
    // Covers both a character outside the set and one in the set that this face has no glyph for.
    if (i < 0 || glyphs[static_cast<size_t>(i)].advance == 0) return glyphs[static_cast<size_t>(fallback_)];
    return glyphs[static_cast<size_t>(i)];
}

float FontAtlas::kerning(bool bold, char32_t left, char32_t right) const {
    if (left < kFirstKerned || left > kLastKerned || right < kFirstKerned || right > kLastKerned) return 0;
    // 'A' before 'V' reads entry 33 * 95 + 54 = 3189.
    return kerning_[bold][(left - kFirstKerned) * kKerned + (right - kFirstKerned)];
}

}  // namespace chiselry
