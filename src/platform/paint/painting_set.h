#pragma once
// Making a mesh paintable: a painting set of four components on the node of its MeshRenderer, added in
// this order and removed in the order texture, cloner, counter, marker (AddPaintingSet and
// RemovePaintingSet do both):
//
//   Paintable         the marker: paint spheres lay paint only on nodes that carry an enabled one
//   PaintableTexture  the paint itself (a PaintSurface): an RGBA8 texture starting transparent, shown over
//                     the material of `slot` through the mesh's uv1; paint lands on that slot's triangles
//   MaterialCloner    gives the node its own copy of the slot's material, so other objects sharing the
//                     material stay unpainted; the shared material goes back when the cloner goes
//   ChannelCounter    reads coverage off the texture: painted texels / texels inside the uv islands
//
// Add the set once the node's MeshRenderer has its mesh and materials: the texture binds to, and the
// cloner copies, what is in the slot at that moment.
//
// A set removed and a fresh one added (at once or later, any number of times) starts unpainted and
// reads 0; the fresh texture reuses the bake of the mesh (SurfaceTexelsFor). The texture and its bake are
// made when it is first painted or read, not when it is added: a set replaced before anyone used it costs
// nothing, and until then the material shows no paint, as a fresh texture would.
//
//     PaintingSet set = AddPaintingSet(part);          // slot 1, 1024 x 1024 texels
//     ...  set.counter->alphaRatio()  ...
//     RemovePaintingSet(set);                          // the components go at the end of the frame

#include <memory>
#include <optional>

#include "platform/component.h"
#include "platform/mesh.h"
#include "platform/paint/paint_surface.h"
#include "platform/ref.h"

namespace chiselry {

class Paintable final : public Component {};

class PaintableTexture final : public Component {
public:
    static constexpr int kDefaultSize = 1024;
    explicit PaintableTexture(int slot = 1, int size = kDefaultSize, Color start = {0, 0, 0, 0});

    // Paints a sphere of `radius` world units around a world point; false when the mesh takes no paint.
    bool Paint(Vec3 worldCentre, float radius, Color color);
    // For a part done with painting: the texture and its coverage stay, the bake of the mesh goes (unless
    // another painting holds it) and is made again should paint come.
    void ReleaseBake();

    // None when the node's mesh cannot be painted (the reason was logged once). Bakes on first use.
    [[nodiscard]] PaintSurface* surface();
    [[nodiscard]] TextureRef texture();
    [[nodiscard]] int slot() const { return slot_; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    friend class MaterialCloner;
    // Checks, once, that the node's mesh can take paint and finds the material to show it over.
    void Prepare();
    // Shows the texture over `material` (none: nowhere), giving back what the previous one showed.
    void Bind(const MaterialRef& material);

    int slot_, size_;
    Color start_;
    bool prepared_ = false;
    bool paintable_ = false;  // prepared, and the surface still to be made
    std::optional<PaintSurface> surface_;
    MaterialRef bound_;
    TextureRef unbound_;  // what bound_ showed before
    uint64_t poseVersion_ = 0;  // of the node when worldToLocal_ was taken
    Mat4 worldToLocal_{1.0f};
};

class MaterialCloner final : public Component {
public:
    explicit MaterialCloner(int slot = 1) : slot_(slot) {}
    [[nodiscard]] const MaterialRef& copy() const { return copy_; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    int slot_;
    MaterialRef original_, copy_;
};

class ChannelCounter final : public Component {
public:
    // Watches `texture`, or the node's PaintableTexture when none is given.
    explicit ChannelCounter(PaintableTexture* texture = nullptr) : texture_(texture) {}

    // Texels counted as painted in the alpha channel over texels counted: 0 until there is a texture.
    [[nodiscard]] float alphaRatio() const;
    // Counts again from the texture's alpha (after pixels were written other than by paint spheres).
    void Resample();

protected:
    void Awake() override;

private:
    Ref<PaintableTexture> texture_;
};

struct PaintingSet {
    Ref<Paintable> paintable;
    Ref<PaintableTexture> texture;
    Ref<MaterialCloner> cloner;
    Ref<ChannelCounter> counter;
};

PaintingSet AddPaintingSet(Node& node, int slot = 1, int textureSize = PaintableTexture::kDefaultSize);
// Destroys what is left of the set (texture, cloner, counter, marker) and clears the references.
void RemovePaintingSet(PaintingSet& set);

}  // namespace chiselry
