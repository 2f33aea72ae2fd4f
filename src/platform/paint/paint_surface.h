#pragma once
// The paint on one mesh: an RGBA8 texture laid over the mesh through uv1, the bake of where its texels lie
// on the surface, and the count of painted texels.
//
// A stamp is a sphere of paint: every baked texel whose surface point lies inside it takes the colour,
// fully within the inner kHardEdge of the radius and fading to nothing at the rim (the fade runs over the
// squared distance, which needs no square root). The colour goes over what is there ("over" blending), so
// alpha only grows: paint is added, never taken away.
//
// A texel counts as painted once its alpha reaches kPaintedAlpha (half opaque): from there on the paint,
// not the surface under it, is what shows. One opaque stamp thus counts the texels within about 0.86 of
// its radius. The count goes up as texels cross that line, so reading coverage costs nothing; gutter
// texels (outside every uv island) are painted but never counted.
//
// A part done with painting lets its bake go (ReleaseTexels): the texture and the count stay, and the bake
// comes back (Reattach) should it take paint again.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/math.h"
#include "platform/paint/surface_texels.h"
#include "platform/texture.h"

namespace chiselry {

class PaintSurface {
public:
    static constexpr uint8_t kPaintedAlpha = 128;
    static constexpr float kHardEdge = 0.7f;

    // A texture of the bake's size filled with `start`.
    PaintSurface(SurfaceTexelsRef texels, Color start);

    // Paints a sphere of `radius` world units around `centre` (in the mesh's frame); `meshToWorld` is the
    // mesh node's local-to-world matrix, which gives distances in world units under any scale. Marks the
    // changed rectangle dirty on the texture. Returns how many texels turned painted.
    int Stamp(Vec3 centre, float radius, Color color, const Mat4& meshToWorld);

    // Painted texels over the texels inside the uv islands, 0..1.
    [[nodiscard]] float coverage() const { return static_cast<float>(painted_) / static_cast<float>(covered_); }
    [[nodiscard]] int paintedTexels() const { return painted_; }
    [[nodiscard]] int coveredTexels() const { return covered_; }

    // Counts the painted marks again from scratch (they are kept one bit a texel); without a bake the
    // count stays as it is.
    int Recount();
    // Takes the marks afresh from the texture's alpha, after its pixels were written some other way (stamps
    // rely on it: until then they take the pixels for what they left).
    int Resample();

    // Drops the bake and the marks; stamps then paint nothing until Reattach.
    void ReleaseTexels();
    // Takes the bake (of the same mesh, slot and size) again, and the marks afresh from the texture.
    void Reattach(SurfaceTexelsRef texels);

    [[nodiscard]] const TextureRef& texture() const { return texture_; }
    [[nodiscard]] bool hasTexels() const { return texels_ != nullptr; }
    [[nodiscard]] const SurfaceTexels& texels() const { return *texels_; }
    [[nodiscard]] const SurfaceTexelsRef& texelsRef() const { return texels_; }

private:
    void TakeTexels(SurfaceTexelsRef texels);

    SurfaceTexelsRef texels_;
    TextureRef texture_;
    std::vector<uint64_t> marks_;  // bit y * width + x: a counted texel that is painted
    std::vector<float> weights_;  // a stamp's scratch: the paint's weight on each texel of one cell
    // Bit c: every texel of cell c held one opaque colour when a stamp last left it, so a stamp of that
    // colour passes it by (a spray goes over the same spots many times).
    std::vector<uint64_t> settled_;
    int painted_ = 0;
    int covered_ = 0;
    bool untouched_ = false;  // every pixel still the start colour, too faint to count: no marks to take
};

// Bits set in `words`.
[[nodiscard]] int CountBits(std::span<const uint64_t> words);

}  // namespace chiselry
