#pragma once
// The interface's two faces (regular and bold) baked once into one signed-distance atlas, so text stays
// sharp at every size and scale from a single small texture. Metrics are in units of the font size: a
// glyph of a font of size s is s times its metrics.

#include <array>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/math.h"

namespace chiselry {

struct Glyph {
    Vec2 boxMin{0, 0}, boxMax{0, 0};  // quad around the pen position on the baseline, y up
    Vec2 uvMin{0, 0}, uvMax{0, 0};    // uvMin at the quad's bottom-left
    float advance = 0;
};

struct FontFace {
    float ascent = 0;   // above the baseline
    float descent = 0;  // below it, negative
    float lineGap = 0;
};

class FontAtlas {
public:
    static constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    // Nullptr, with the missing or broken file named in the log, when a face cannot be read.
    [[nodiscard]] static std::unique_ptr<FontAtlas> Load(const std::filesystem::path& regular = kRegularPath,
                                                         const std::filesystem::path& bold = kBoldPath);
    // As Load, but baked only once: kept in `cacheFile` for the fonts as they are now (their sizes and
    // times), read from there while they stay so. A cache that cannot be read, or is of other fonts, is
    // baked again; one that cannot be written only costs the next start its time. Empty: no cache.
    [[nodiscard]] static std::unique_ptr<FontAtlas> LoadCached(const std::filesystem::path& cacheFile,
                                                               const std::filesystem::path& regular = kRegularPath,
                                                               const std::filesystem::path& bold = kBoldPath);
    // $XDG_CACHE_HOME/chiselry/font-atlas.bin (else under ~/.cache), or empty when neither is set.
    [[nodiscard]] static std::filesystem::path DefaultCacheFile();

    // Characters the atlas lacks show as '?'.
    [[nodiscard]] const Glyph& glyph(bool bold, char32_t codepoint) const;
    // Extra advance between two characters, for printable ASCII pairs.
    [[nodiscard]] float kerning(bool bold, char32_t left, char32_t right) const;
    [[nodiscard]] const FontFace& face(bool bold) const { return faces_[bold]; }

    // One channel, rows in the order they are uploaded (uv y 0 first).
    [[nodiscard]] const std::vector<uint8_t>& pixels() const { return pixels_; }
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }

private:
    friend struct FontAtlasCache;
    static constexpr char32_t kFirstKerned = 32, kLastKerned = 126;
    static constexpr int kKerned = kLastKerned - kFirstKerned + 1;
    [[nodiscard]] int indexOf(char32_t codepoint) const;

    std::vector<char32_t> codepoints_;       // sorted; glyphs_[face][i] is codepoints_[i]
    std::array<std::vector<Glyph>, 2> glyphs_;
    std::array<std::vector<float>, 2> kerning_;  // kKerned x kKerned per face
    std::array<FontFace, 2> faces_;
    std::vector<uint8_t> pixels_;
    int width_ = 0, height_ = 0;
    int fallback_ = 0;
};

}  // namespace chiselry
