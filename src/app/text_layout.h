#pragma once
// Places the glyphs of a label inside its rectangle: lines break at '\n' and wrap at spaces to the
// rectangle's width (a word wider than the rectangle runs over rather than being split), the block of lines
// is centred vertically, and each line is aligned left, centred or right.

#include <string_view>
#include <vector>

#include "app/font_atlas.h"
#include "platform/text.h"

namespace chiselry {

struct GlyphQuad {
    Vec2 min, max;      // interface units, relative to the rectangle's centre
    Vec2 uvMin, uvMax;  // at min and at max
};

class TextLayout {
public:
    // Appends the quads of `utf8` (invalid bytes read as '?'); fontSize is the height from the lowest
    // descender to the highest ascender.
    void Layout(const FontAtlas& font, std::string_view utf8, float fontSize, bool bold, Text::Align align, Vec2 size,
                std::vector<GlyphQuad>& out);

private:
    struct Line {
        size_t begin, end;
    };
    [[nodiscard]] float Width(const FontAtlas& font, bool bold, Line line) const;

    std::vector<char32_t> codepoints_;
    std::vector<Line> lines_;
};

// Decodes UTF-8 into `out` (replacing it); a malformed sequence becomes one '?'.
void DecodeUtf8(std::string_view text, std::vector<char32_t>& out);

}  // namespace chiselry
