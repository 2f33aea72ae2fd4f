#include "platform/paint/paint_surface.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/assert.h"

namespace chiselry {
namespace {

// Texels are handled as 32-bit words with red in the low byte.
static_assert(std::endian::native == std::endian::little);

uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); }

}  // namespace

PaintSurface::PaintSurface(SurfaceTexelsRef texels, Color start) {
    CHISELRY_ASSERT(texels && texels->coveredTexels > 0, "a paint surface needs a bake that covers texels");
    texture_ = std::make_shared<Texture>(texels->width, texels->height);
    const uint8_t rgba[4] = {Byte(start.r), Byte(start.g), Byte(start.b), Byte(start.a)};
    if (rgba[0] | rgba[1] | rgba[2] | rgba[3])
        for (size_t i = 0; i < texture_->pixels.size(); i += 4) std::memcpy(&texture_->pixels[i], rgba, 4);
    untouched_ = rgba[3] < kPaintedAlpha;
    TakeTexels(std::move(texels));
}

void PaintSurface::TakeTexels(SurfaceTexelsRef texels) {
    texels_ = std::move(texels);
    covered_ = texels_->coveredTexels;
    marks_.assign((static_cast<size_t>(texels_->width) * static_cast<size_t>(texels_->height) + 63) / 64, 0);
    // Room for the largest cell, which a stamp takes in one go.
    const SurfaceTexels& t = *texels_;
    uint32_t largest = 0;
    for (size_t c = 0; c + 1 < t.cellStart.size(); ++c) largest = std::max(largest, t.cellStart[c + 1] - t.cellStart[c]);
    weights_.resize(largest);
    settled_.assign((t.cellStart.size() + 62) / 64, 0);
    if (!untouched_) Resample();
}

void PaintSurface::Reattach(SurfaceTexelsRef texels) {
    CHISELRY_ASSERT(texels && texels->width == texture_->width && texels->height == texture_->height &&
                        texels->coveredTexels == covered_,
                    "a paint surface takes back only its own bake");
    TakeTexels(std::move(texels));
}

void PaintSurface::ReleaseTexels() {
    texels_ = nullptr;
    marks_ = {};
    weights_ = {};
    settled_ = {};
}

int PaintSurface::Stamp(Vec3 centre, float radius, Color color, const Mat4& meshToWorld) {
    if (!texels_ || !(radius > 0) || !(color.a > 0)) return 0;
    const SurfaceTexels& t = *texels_;
    // Squared world distance of a mesh-frame offset d: d' Q d with Q = L'L, L the linear part of the pose.
    const glm::mat3 linear(meshToWorld);
    const glm::mat3 q = glm::transpose(linear) * linear;
    if (!(std::abs(glm::determinant(q)) > 1e-20f)) return 0;
    const glm::mat3 inverse = glm::inverse(q);
    const float r2 = radius * radius;
    // The sphere's extent in the mesh's frame, along each of its axes.
    const Vec3 reach(radius * std::sqrt(inverse[0][0]), radius * std::sqrt(inverse[1][1]), radius * std::sqrt(inverse[2][2]));
    const Vec3 lo = (centre - reach - t.origin) / t.cellSize, hi = (centre + reach - t.origin) / t.cellSize;
    if (hi.x < 0 || hi.y < 0 || hi.z < 0 || lo.x >= static_cast<float>(t.cellsX) || lo.y >= static_cast<float>(t.cellsY) ||
        lo.z >= static_cast<float>(t.cellsZ))
        return 0;
    const int i0 = std::max(0, static_cast<int>(lo.x)), i1 = std::min(t.cellsX - 1, static_cast<int>(hi.x));
    const int j0 = std::max(0, static_cast<int>(lo.y)), j1 = std::min(t.cellsY - 1, static_cast<int>(hi.y));
    const int k0 = std::max(0, static_cast<int>(lo.z)), k1 = std::min(t.cellsZ - 1, static_cast<int>(hi.z));
    const float q00 = q[0][0], q11 = q[1][1], q22 = q[2][2], q01 = 2 * q[0][1], q02 = 2 * q[0][2], q12 = 2 * q[1][2];
    // With no shear (a plain rotation and scale) a row of cells whose box lies outside the sphere is skipped.
    const bool diagonal = std::abs(q01) + std::abs(q02) + std::abs(q12) <= 1e-6f * (q00 + q11 + q22);
    const float perQ00 = 1 / q00, perCell = 1 / t.cellSize;

    const float fade = 1 / (r2 * (1 - kHardEdge * kHardEdge));
    const float alpha = std::min(color.a, 1.0f);
    const float least = 1 / (512 * alpha);  // less paint than that changes no texel
    const float sr = std::clamp(color.r, 0.0f, 1.0f) * 255, sg = std::clamp(color.g, 0.0f, 1.0f) * 255,
                sb = std::clamp(color.b, 0.0f, 1.0f) * 255;
    const uint8_t full[4] = {Byte(color.r), Byte(color.g), Byte(color.b), 255};
    uint32_t fullTexel = 0;
    std::memcpy(&fullTexel, full, 4);

    // Plain pointers: the pixel writes could alias anything, and would make every array be loaded again.
    uint8_t* const pixels = texture_->pixels.data();
    uint64_t* const marks = marks_.data();
    const uint16_t* const px = t.x.data();
    const uint16_t* const py = t.y.data();
    const uint16_t* const pz = t.z.data();
    const uint32_t* const texels = t.texel.data();
    const uint32_t* const cellStart = t.cellStart.data();
    // Offsets are taken in steps of the kept points, point - centre, and the form scaled to match: one
    // subtraction a texel and axis. An axis of no extent keeps every point at 0 and steps of 1.
    const Vec3 step(t.quantum.x > 0 ? t.quantum.x : 1, t.quantum.y > 0 ? t.quantum.y : 1, t.quantum.z > 0 ? t.quantum.z : 1);
    const Vec3 stepped = (centre - t.origin) / step;
    const float cx = stepped.x, cy = stepped.y, cz = stepped.z;
    const float s00 = q00 * step.x * step.x, s11 = q11 * step.y * step.y, s22 = q22 * step.z * step.z;
    const float s01 = q01 * step.x * step.y, s02 = q02 * step.x * step.z, s12 = q12 * step.y * step.z;
    float* const weights = weights_.data();
    int turned = 0;
    // The changed rectangle: its columns from each texel, its rows from the first and last index.
    const uint32_t xMask = static_cast<uint32_t>(t.width - 1);
    uint32_t minX = UINT32_MAX, maxX = 0, lowest = UINT32_MAX, highest = 0;
    uint64_t* const settled = settled_.data();
    // Paints the texels [first, end) of one cell; true when every one of them now holds the full colour.
    const auto paintCell = [&](uint32_t first, uint32_t end) {
        // First every texel's weight in a loop the compiler turns into vector code, then the paint.
        const uint32_t count = end - first;
        const uint16_t* __restrict cx_ = px + first;
        const uint16_t* __restrict cy_ = py + first;
        const uint16_t* __restrict cz_ = pz + first;
        float* __restrict weight = weights;
        for (uint32_t m = 0; m < count; ++m) {
            const float dx = static_cast<float>(cx_[m]) - cx, dy = static_cast<float>(cy_[m]) - cy,
                        dz = static_cast<float>(cz_[m]) - cz;
            const float d2 = dx * (s00 * dx + s01 * dy + s02 * dz) + dy * (s11 * dy + s12 * dz) + s22 * dz * dz;
            weight[m] = std::min(1.0f, (r2 - d2) * fade);
        }
        uint32_t held = 0;  // texels left holding fullTexel
        for (uint32_t m = 0; m < count; ++m) {
            if (!(weight[m] >= least)) continue;
            const float sa = alpha * weight[m];
            const uint32_t texel = texels[first + m];
            const uint32_t index = SurfaceTexels::Index(texel);
            uint8_t* p = pixels + static_cast<size_t>(index) * 4;
            uint32_t now = 0;
            std::memcpy(&now, p, 4);
            const uint8_t before = static_cast<uint8_t>(now >> 24);
            uint8_t after = 255;
            if (before == 255) {
                // Over an opaque texel: a plain mix, red and blue in one multiply and green in
                // another (a of 256 gives the colour itself).
                if (now == fullTexel) {
                    ++held;
                    continue;
                }
                const uint32_t a = static_cast<uint32_t>(std::min(256.0f, sa * 256 + 0.5f)), keep = 256 - a;
                const uint32_t rb = (((now & 0x00FF00FFu) * keep + (fullTexel & 0x00FF00FFu) * a + 0x00800080u) >> 8) & 0x00FF00FFu;
                const uint32_t g = (((now & 0x0000FF00u) * keep + (fullTexel & 0x0000FF00u) * a + 0x00008000u) >> 8) & 0x0000FF00u;
                const uint32_t mixed = rb | g | 0xFF000000u;
                std::memcpy(p, &mixed, 4);
                held += mixed == fullTexel;
            } else if (before == 0) {
                // Bare: the colour itself at the paint's alpha.
                after = static_cast<uint8_t>(std::max(1.0f, std::min(255.0f, sa * 255 + 0.5f)));
                const uint32_t bare = (fullTexel & 0x00FFFFFFu) | (static_cast<uint32_t>(after) << 24);
                std::memcpy(p, &bare, 4);
                held += bare == fullTexel;
            } else {
                const float da = static_cast<float>(before) * (1.0f / 255);
                const float out = std::min(1.0f, sa) + da * (1 - std::min(1.0f, sa));
                const float f = std::min(1.0f, sa) / out;
                p[0] = static_cast<uint8_t>(static_cast<float>(p[0]) + (sr - static_cast<float>(p[0])) * f + 0.5f);
                p[1] = static_cast<uint8_t>(static_cast<float>(p[1]) + (sg - static_cast<float>(p[1])) * f + 0.5f);
                p[2] = static_cast<uint8_t>(static_cast<float>(p[2]) + (sb - static_cast<float>(p[2])) * f + 0.5f);
                after = std::max(before, static_cast<uint8_t>(out * 255 + 0.5f));
                p[3] = after;
                uint32_t blended = 0;
                std::memcpy(&blended, p, 4);
                held += blended == fullTexel;
            }
            const uint32_t x = index & xMask;
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            lowest = std::min(lowest, index), highest = std::max(highest, index);
            if (before < kPaintedAlpha && after >= kPaintedAlpha && !(texel & SurfaceTexels::kGutter)) {
                marks[index >> 6] |= uint64_t{1} << (index & 63);
                ++turned;
            }
        }
        return held == count;
    };
    // Cells i0..i1 of one row lie one after another in the arrays.
    for (int k = k0; k <= k1; ++k)
        for (int j = j0; j <= j1; ++j) {
            int from = i0, to = i1;
            const size_t row = static_cast<size_t>(t.cellIndex(0, j, k));
            if (cellStart[row + static_cast<size_t>(from)] == cellStart[row + static_cast<size_t>(to) + 1]) continue;  // most rows of a grid around a surface hold nothing
            if (diagonal) {
                // The row's nearest point to the centre across it leaves the sphere a chord along it:
                // cells past the chord's ends hold nothing it reaches.
                const float y0 = t.origin.y + t.cellSize * static_cast<float>(j), z0 = t.origin.z + t.cellSize * static_cast<float>(k);
                const float dy = std::clamp(centre.y, y0, y0 + t.cellSize) - centre.y, dz = std::clamp(centre.z, z0, z0 + t.cellSize) - centre.z;
                const float left = r2 - q11 * dy * dy - q22 * dz * dz;
                if (!(left > 0)) continue;
                const float half = std::sqrt(left * perQ00);
                from = std::max(i0, static_cast<int>(std::floor((centre.x - half - t.origin.x) * perCell)));
                to = std::min(i1, static_cast<int>(std::floor((centre.x + half - t.origin.x) * perCell)));
            }
            for (int i = from; i <= to; ++i) {
                const size_t c = row + static_cast<size_t>(i);
                const uint32_t first = cellStart[c], end = cellStart[c + 1];
                if (first == end) continue;
                const uint64_t bit = uint64_t{1} << (c & 63);
                if (settled[c >> 6] & bit) {
                    // Every texel of the cell holds one opaque colour: this paint changes none of them
                    // when it is that colour.
                    uint32_t shown = 0;
                    std::memcpy(&shown, pixels + static_cast<size_t>(SurfaceTexels::Index(texels[first])) * 4, 4);
                    if (shown == fullTexel) continue;
                }
                if (paintCell(first, end))
                    settled[c >> 6] |= bit;
                else
                    settled[c >> 6] &= ~bit;
            }
        }
    if (lowest <= highest) {
        untouched_ = false;
        const int minY = static_cast<int>(lowest >> t.widthShift), maxY = static_cast<int>(highest >> t.widthShift);
        texture_->MarkDirty({static_cast<int>(minX), minY, static_cast<int>(maxX - minX) + 1, maxY - minY + 1});
    }
    painted_ += turned;
    return turned;
}

int PaintSurface::Recount() {
    if (texels_) painted_ = CountBits(marks_);
    return painted_;
}

int PaintSurface::Resample() {
    untouched_ = false;
    if (!texels_) return painted_;
    std::fill(settled_.begin(), settled_.end(), 0);
    std::fill(marks_.begin(), marks_.end(), 0);
    const SurfaceTexels& t = *texels_;
    const uint8_t* pixels = texture_->pixels.data();
    for (const uint32_t texel : t.texel) {
        if (texel & SurfaceTexels::kGutter) continue;
        const size_t bit = SurfaceTexels::Index(texel);
        if (pixels[bit * 4 + 3] >= kPaintedAlpha) marks_[bit >> 6] |= uint64_t{1} << (bit & 63);
    }
    return Recount();
}

namespace {

#if defined(__x86_64__)
// Every x86-64 made this side of 2008 counts a word's bits in one instruction; the build's baseline
// predates it, so this one function asks for it and CountBits checks the processor first.
__attribute__((target("popcnt"))) int CountBitsByInstruction(std::span<const uint64_t> words) {
    uint64_t total = 0;
    for (const uint64_t word : words) total += static_cast<uint64_t>(__builtin_popcountll(word));
    return static_cast<int>(total);
}
#endif

}  // namespace

int CountBits(std::span<const uint64_t> words) {
#if defined(__x86_64__)
    static const bool instruction = __builtin_cpu_supports("popcnt");
    if (instruction) return CountBitsByInstruction(words);
#endif
    uint64_t total = 0;
    for (const uint64_t word : words) {
        uint64_t v = word - ((word >> 1) & 0x5555555555555555ULL);
        v = (v & 0x3333333333333333ULL) + ((v >> 2) & 0x3333333333333333ULL);
        v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
        total += (v * 0x0101010101010101ULL) >> 56;
    }
    return static_cast<int>(total);
}

}  // namespace chiselry
