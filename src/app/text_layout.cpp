/*
 * Turns a UTF-8 string into textured glyph rectangles around the origin, with y upwards. Layout
 * decodes the text into codepoints_, cuts it into lines_ as half-open ranges, then walks each line
 * with a pen and appends to `out` without clearing it. Widths are summed in font units and scaled
 * by the font size afterwards. Both buffers are members reused by each call, so one TextLayout
 * cannot lay out two texts at once.
 */
#include "app/text_layout.h"

namespace chiselry {

void DecodeUtf8(std::string_view text, std::vector<char32_t>& out) {
    out.clear();
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    for (size_t i = 0; i < text.size();) {
        const unsigned char b = byte(i);
        int extra = 0;
        char32_t cp = 0;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1, cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, cp = b & 0x07;
        } else {
            out.push_back(U'?');
            ++i;
            continue;
        }
        bool ok = i + static_cast<size_t>(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const unsigned char c = byte(i + static_cast<size_t>(k));
            ok = (c & 0xC0) == 0x80;
            // For the bytes E2 82 AC, cp goes from 0x2 to 0x82 to 0x20AC, the euro sign.
            cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode are as malformed as a cut sequence.
        static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        ok = ok && cp >= kMinimum[extra] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        if (!ok) {
            out.push_back(U'?');
            // Only one byte is skipped, so a good character after a cut sequence survives: E2 41
            // gives '?' and then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
}

// Trailing spaces are left out so they do not push centred or right-aligned text aside. The sum
// has to mirror Layout's pen steps, kerning included.
float TextLayout::Width(const FontAtlas& font, bool bold, Line line) const {
    while (line.end > line.begin && codepoints_[line.end - 1] == U' ') --line.end;
    float w = 0;
    char32_t prev = 0;
    for (size_t i = line.begin; i < line.end; ++i) {
        w += font.kerning(bold, prev, codepoints_[i]) + font.glyph(bold, codepoints_[i]).advance;
        prev = codepoints_[i];
    }
    return w;
}

void TextLayout::Layout(const FontAtlas& font, std::string_view utf8, float fontSize, bool bold, Text::Align align,
                        Vec2 size, std::vector<GlyphQuad>& out) {
    DecodeUtf8(utf8, codepoints_);
    if (codepoints_.empty() || fontSize <= 0) return;
    const size_t n = codepoints_.size();
    // The small slack keeps rounding from wrapping a line that fits exactly.
    const float maxWidth = size.x / fontSize + 1e-4f;  // in font units
    const bool wrap = size.x > 0;

    lines_.clear();
    for (size_t start = 0;;) {
        size_t end = n, next = n + 1, lastSpace = n;
        float w = 0;
        char32_t prev = 0;
        for (size_t i = start; i < n; ++i) {
            const char32_t c = codepoints_[i];
            if (c == U'\n') {
                end = i, next = i + 1;
                break;
            }
            const float advance = font.kerning(bold, prev, c) + font.glyph(bold, c).advance;
            // A line breaks only at a space already passed, so a single word wider than the box
            // runs over its edge.
            if (wrap && c != U' ' && lastSpace != n && w + advance > maxWidth) {
                end = lastSpace, next = lastSpace + 1;
                while (next < n && codepoints_[next] == U' ') ++next;
                break;
            }
            if (c == U' ') lastSpace = i;
            w += advance;
            prev = c;
        }
        lines_.push_back({start, end});
        // Only the end of the text leaves next at n + 1. A final newline gives n, which adds an
        // empty last line.
        if (next > n) break;
        start = next;
    }

    const FontFace& face = font.face(bold);
    const float lineHeight = (face.ascent - face.descent + face.lineGap) * fontSize;
    const float blockHeight = (face.ascent - face.descent) * fontSize + lineHeight * static_cast<float>(lines_.size() - 1);
    // Centres the block on y = 0. With ascent 0.8, descent -0.2, no gap, size 10 and two lines,
    // the block is 20 high and the baselines fall at 2 and -8.
    float baseline = blockHeight * 0.5f - face.ascent * fontSize;
    for (const Line& line : lines_) {
        const float width = Width(font, bold, line) * fontSize;
        float pen = align == Text::Align::Left ? -size.x * 0.5f : align == Text::Align::Right ? size.x * 0.5f - width : -width * 0.5f;
        char32_t prev = 0;
        for (size_t i = line.begin; i < line.end; ++i) {
            const char32_t c = codepoints_[i];
            pen += font.kerning(bold, prev, c) * fontSize;
            const Glyph& g = font.glyph(bold, c);
            // A glyph with an empty box gets no quad but still moves the pen.
            if (g.boxMax.x > g.boxMin.x)
                out.push_back({Vec2(pen, baseline) + g.boxMin * fontSize, Vec2(pen, baseline) + g.boxMax * fontSize, g.uvMin,
                               g.uvMax});
            pen += g.advance * fontSize;
            prev = c;
        }
        baseline -= lineHeight;
    }
}

}  // namespace chiselry
