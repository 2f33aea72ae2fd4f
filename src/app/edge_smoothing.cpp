#include "app/edge_smoothing.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/assert.h"

namespace chiselry {
namespace {

// How far the walk along an edge looks for its end, in pixels: the longest staircase run it smooths
// fully is twice the last, which a silhouette only reaches where it is nearly level or upright.
constexpr std::array<int, 9> kSteps = {1, 2, 3, 4, 5, 6, 8, 10, 12};
// Rows of luma kept: the walk reaches the last step and one row across either way, and the ring's rows
// are numbered by their low bits.
constexpr int kRingRows = 32;
constexpr int kAhead = kRingRows / 2;
static_assert(kSteps.back() + 1 < kRingRows - kAhead, "the ring must hold every row the walk reaches");
// An edge is a step of at least this much luma (of 255), and of an eighth of the brightest luma around:
// weaker steps are shading and grain, which multisampling would not have touched either.
constexpr int kLeastContrast = 16;
constexpr int kContrastShift = 3;
// How much of a one-pixel feature (a thin line, a lone speck) is blended away, at most (of 256).
constexpr int kSubpixelMost = 128;

int Luma(const uint8_t* rgba) { return (rgba[0] * 77 + rgba[1] * 150 + rgba[2] * 29) >> 8; }

class Smoother {
public:
    explicit Smoother(Texture& picture)
        : width_(picture.width),
          height_(picture.height),
          stride_(static_cast<size_t>(picture.width) * 4),
          pixels_(picture.pixels.data()),
          luma_(static_cast<size_t>(kRingRows) * static_cast<size_t>(width_)),
          originals_(2 * stride_),
          marks_(static_cast<size_t>(width_)) {}

    void Run() {
        for (int y = 0; y < std::min(height_, kAhead); ++y) FillLuma(y);
        for (int y = 0; y < height_; ++y) {
            // Rows below this one are already smoothed: their luma was taken before, their colours kept.
            if (y + kAhead < height_) FillLuma(y + kAhead);
            std::memcpy(Original(y), Row(y), stride_);
            const uint8_t* up = LumaRow(y + 1);
            const uint8_t* here = LumaRow(y);
            const uint8_t* down = LumaRow(y - 1);
            // Most pixels are on no edge: the test for one runs over the whole row first, in a loop the
            // compiler turns into vector code, and only the pixels it marks go further.
            MarkEdges(up, here, down);
            for (int x = 0; x < width_; ++x)
                if (marks_[static_cast<size_t>(x)]) SmoothPixel(x, y);
        }
    }

private:
    uint8_t* Row(int y) const { return pixels_ + stride_ * static_cast<size_t>(y); }
    uint8_t* Original(int y) { return originals_.data() + stride_ * static_cast<size_t>(y & 1); }
    const uint8_t* LumaRow(int y) const {
        y = std::clamp(y, 0, height_ - 1);
        return luma_.data() + static_cast<size_t>(y & (kRingRows - 1)) * static_cast<size_t>(width_);
    }
    int ClampX(int x) const { return std::clamp(x, 0, width_ - 1); }

    void MarkEdges(const uint8_t* up, const uint8_t* here, const uint8_t* down) {
        uint8_t* marks = marks_.data();
        const auto mark = [&](int x, int left, int right) {
            const uint8_t m = here[x], n = up[x], s = down[x], w = here[left], e = here[right];
            const uint8_t most = std::max(std::max(std::max(m, n), std::max(s, w)), e);
            const uint8_t least = std::min(std::min(std::min(m, n), std::min(s, w)), e);
            const uint8_t threshold = std::max(static_cast<uint8_t>(kLeastContrast), static_cast<uint8_t>(most >> kContrastShift));
            marks[x] = static_cast<uint8_t>(most - least) >= threshold;
        };
        mark(0, 0, std::min(1, width_ - 1));
        for (int x = 1; x + 1 < width_; ++x) mark(x, x - 1, x + 1);
        if (width_ > 1) mark(width_ - 1, width_ - 2, width_ - 1);
    }

    void FillLuma(int y) {
        uint8_t* out = luma_.data() + static_cast<size_t>(y & (kRingRows - 1)) * static_cast<size_t>(width_);
        const uint8_t* in = Row(y);
        for (int x = 0; x < width_; ++x) out[x] = static_cast<uint8_t>(Luma(in + 4 * x));
    }

    // The unsmoothed colour of the pixel `side` (-1 or +1) across from (x, y): up or down for a level edge,
    // left or right for an upright one. Off the picture, the pixel itself.
    const uint8_t* Across(int x, int y, bool level, int side) {
        if (!level) return Original(y) + 4 * ClampX(x + side);
        const int other = y + side;
        if (other < 0 || other >= height_) return Original(y) + 4 * x;
        // The row below is smoothed already (its original was kept); the row above is not yet.
        return side < 0 ? Original(other) + 4 * x : Row(other) + 4 * x;
    }

    // Sum of the two lumas either side of the edge, `along` pixels along it from (x, y).
    int PairAt(int x, int y, bool level, int side, int along) const {
        if (level) {
            const int at = ClampX(x + along);
            return LumaRow(y)[at] + LumaRow(y + side)[at];
        }
        const uint8_t* row = LumaRow(y + along);
        return row[x] + row[ClampX(x + side)];
    }

    // How far along the edge, one way, until the pair of lumas across it no longer matches the pair at the
    // pixel; and whether the luma there fell below that pair's average (sign of the end's difference).
    struct End {
        int distance;
        int difference;
    };
    End Walk(int x, int y, bool level, int side, int direction, int pair, int gradient) const {
        int difference = 0;
        for (const int step : kSteps) {
            difference = PairAt(x, y, level, side, direction * step) - pair;
            if (2 * std::abs(difference) >= gradient) return {step, difference};
        }
        return {kSteps.back() + 1, difference};
    }

    void SmoothPixel(int x, int y) {
        const uint8_t* up = LumaRow(y + 1);
        const uint8_t* here = LumaRow(y);
        const uint8_t* down = LumaRow(y - 1);
        const int left = ClampX(x - 1), right = ClampX(x + 1);
        const int m = here[x], n = up[x], s = down[x], w = here[left], e = here[right];
        const int range = std::max({m, n, s, w, e}) - std::min({m, n, s, w, e});

        const int nw = up[left], ne = up[right], sw = down[left], se = down[right];
        // A level edge changes luma from row to row; an upright one from column to column.
        const int levelness = std::abs(nw + sw - 2 * w) + 2 * std::abs(n + s - 2 * m) + std::abs(ne + se - 2 * e);
        const int uprightness = std::abs(nw + ne - 2 * n) + 2 * std::abs(w + e - 2 * m) + std::abs(sw + se - 2 * s);
        const bool level = levelness >= uprightness;

        // Across the edge, the side of the larger step.
        const int before = level ? s : w, after = level ? n : e;
        const bool toBefore = std::abs(before - m) >= std::abs(after - m);
        const int side = toBefore ? -1 : 1;
        const int gradient = std::max(std::abs(before - m), std::abs(after - m));
        const int pair = m + (toBefore ? before : after);

        const End back = Walk(x, y, level, side, -1, pair, gradient);
        const End forth = Walk(x, y, level, side, 1, pair, gradient);
        // The end nearer the pixel decides: the pixel is on the right side of the staircase's step only when
        // the luma there moves away from the pair the opposite way to the pixel's own.
        const bool pixelBelow = 2 * m < pair;
        const End& nearer = back.distance < forth.distance ? back : forth;
        const bool goodSpan = (nearer.difference < 0) != pixelBelow;
        const int span = back.distance + forth.distance;
        // Of 256: half a pixel at the run's end, nothing at its middle.
        int weight = goodSpan ? 128 - 256 * nearer.distance / span : 0;

        // A feature a pixel across (a thin line, a lone speck) blends with its neighbours by how much it
        // stands out from their average.
        const int average12 = 2 * (n + s + w + e) + nw + ne + sw + se;
        const int contrast = std::min(256, 256 * std::abs(average12 - 12 * m) / (12 * range));
        const int eased = contrast * contrast / 256 * (768 - 2 * contrast) / 256;
        weight = std::max(weight, eased * eased / 256 * kSubpixelMost / 256);
        if (weight <= 0) return;

        const uint8_t* other = Across(x, y, level, side);
        const uint8_t* self = Original(y) + 4 * x;
        uint8_t* out = Row(y) + 4 * x;
        for (int k = 0; k < 4; ++k) out[k] = static_cast<uint8_t>((self[k] * (256 - weight) + other[k] * weight + 128) >> 8);
    }

    int width_, height_;
    size_t stride_;
    uint8_t* pixels_;
    std::vector<uint8_t> luma_;       // a ring of rows, by the row's low bits
    std::vector<uint8_t> originals_;  // this row's colours and the row below's, as they were drawn
    std::vector<uint8_t> marks_;      // this row's pixels on an edge
};

}  // namespace

void SmoothEdges(Texture& picture) {
    if (picture.width <= 0 || picture.height <= 0) return;
    CHISELRY_ASSERT(picture.pixels.size() == static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4,
                    "a picture needs its pixels");
    Smoother(picture).Run();
}

}  // namespace chiselry
