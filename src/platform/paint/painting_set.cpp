/*
 * Lays a paint texture over one material slot and reports how much of it is painted. Painting and
 * counting both go through surface(), which bakes the mesh on first use and then shows the texture
 * on the bound material. Until then Bind only records the material, so the cloner can swap in its
 * copy beforehand. On teardown, texture and cloner put back what they replaced only where their
 * own value is still in place.
 */
#include "platform/paint/painting_set.h"

#include <string>

#include "platform/log.h"
#include "platform/scene.h"

namespace chiselry {

PaintableTexture::PaintableTexture(int slot, int size, Color start) : slot_(slot), size_(size), start_(start) {}

void PaintableTexture::Awake() { Prepare(); }

void PaintableTexture::OnDestroy() { Bind(nullptr); }

void PaintableTexture::Prepare() {
    if (prepared_) return;
    // Set ahead of the checks, so a node that fails one is not examined or logged again.
    prepared_ = true;
    const MeshRenderer* renderer = Get<MeshRenderer>();
    if (!renderer) {
        Log::Error("PaintableTexture on " + node().path() + ": no MeshRenderer to paint");
        return;
    }
    if (!renderer->mesh) {
        Log::Error("PaintableTexture on " + node().path() + ": no mesh to paint");
        return;
    }
    if (std::string problem = SurfaceTexelsProblem(*renderer->mesh, slot_, size_, size_); !problem.empty()) {
        Log::Error("PaintableTexture on " + node().path() + ": mesh " + renderer->mesh->name + ": " + problem);
        return;
    }
    // Set before the material check: with an empty slot the mesh still takes paint and counts it,
    // only nothing shows it.
    paintable_ = true;
    if (slot_ < 0 || static_cast<size_t>(slot_) >= renderer->materials.size() || !renderer->materials[static_cast<size_t>(slot_)]) {
        Log::Error("PaintableTexture on " + node().path() + ": no material in slot " + std::to_string(slot_) + " to show the paint");
        return;
    }
    Bind(renderer->materials[static_cast<size_t>(slot_)]);
}

void PaintableTexture::Bind(const MaterialRef& material) {
    // Puts the earlier texture back only while the old material still shows this one, so a texture
    // set there since by other code is kept.
    if (bound_ && surface_ && bound_->paintTexture == surface_->texture()) bound_->paintTexture = unbound_;
    bound_ = material;
    unbound_ = nullptr;
    if (!bound_ || !surface_) return;
    unbound_ = bound_->paintTexture;
    bound_->paintTexture = surface_->texture();
}

PaintSurface* PaintableTexture::surface() {
    Prepare();
    if (paintable_) {
        // Cleared before the bake, so one that fails is not tried again and later calls return
        // null.
        paintable_ = false;
        const MeshRenderer* renderer = Get<MeshRenderer>();
        std::string error;
        SurfaceTexelsRef texels = renderer ? SurfaceTexelsFor(renderer->mesh, slot_, size_, size_, &error) : nullptr;
        if (!texels) {
            Log::Error("PaintableTexture on " + node().path() + ": " + (renderer ? error : "no MeshRenderer to paint"));
            return nullptr;
        }
        // The bake first, then the texture: the bake's scratch is gone before the texture comes.
        surface_.emplace(std::move(texels), start_);
        if (bound_) Bind(MaterialRef(bound_));  // the slot's material, or by now the cloner's copy of it
    }
    return surface_ ? &*surface_ : nullptr;
}

TextureRef PaintableTexture::texture() {
    const PaintSurface* s = surface();
    return s ? s->texture() : nullptr;
}

void PaintableTexture::ReleaseBake() {
    if (surface_) surface_->ReleaseTexels();
}

bool PaintableTexture::Paint(Vec3 worldCentre, float radius, Color color) {
    PaintSurface* s = surface();
    if (!s) return false;
    if (!s->hasTexels()) {
        const MeshRenderer* renderer = Get<MeshRenderer>();
        SurfaceTexelsRef texels = renderer ? SurfaceTexelsFor(renderer->mesh, slot_, size_, size_) : nullptr;
        // The mesh was changed under the paint: what was painted no longer matches it.
        if (!texels || texels->coveredTexels != s->coveredTexels()) return false;
        s->Reattach(std::move(texels));
    }
    const Node& n = node();
    if (n.poseVersion() != poseVersion_) {
        poseVersion_ = n.poseVersion();
        worldToLocal_ = n.worldToLocal();
    }
    // The centre moves into the mesh's frame while the radius stays in world units, as Stamp
    // measures through localToWorld. True comes back even when no texel changed.
    s->Stamp(Vec3(worldToLocal_ * Vec4(worldCentre, 1)), radius, color, n.localToWorld());
    return true;
}

void MaterialCloner::Awake() {
    MeshRenderer* renderer = Get<MeshRenderer>();
    if (!renderer || slot_ < 0 || static_cast<size_t>(slot_) >= renderer->materials.size() ||
        !renderer->materials[static_cast<size_t>(slot_)]) {
        Log::Error("MaterialCloner on " + node().path() + ": no material in slot " + std::to_string(slot_) + " to copy");
        return;
    }
    MaterialRef& slot = renderer->materials[static_cast<size_t>(slot_)];
    // A set replaced within one frame: the slot still holds the old set's copy, whose cloner has yet to go.
    original_ = slot;
    // With shared material M and an old copy A in the slot, original_ becomes M, so OnDestroy
    // later restores M and not the removed set's A.
    for (const auto& c : node().components())
        if (auto* old = dynamic_cast<MaterialCloner*>(c.get()); old && old != this && old->copy_ == slot) original_ = old->original_;
    PaintableTexture* texture = Get<PaintableTexture>();
    if (texture && texture->bound_ == slot) texture->Bind(nullptr);
    copy_ = std::make_shared<Material>(*slot);
    // A slot holding an old set's copy may still show its paint; the original's texture keeps that
    // off the new copy.
    copy_->paintTexture = original_->paintTexture;
    slot = copy_;
    if (texture) texture->Bind(copy_);
}

void MaterialCloner::OnDestroy() {
    MeshRenderer* renderer = Get<MeshRenderer>();
    if (!renderer || !copy_ || slot_ < 0 || static_cast<size_t>(slot_) >= renderer->materials.size()) return;
    MaterialRef& slot = renderer->materials[static_cast<size_t>(slot_)];
    // A set added before this one went has its own copy in the slot, and that must stay.
    if (slot == copy_) slot = original_;
}

void ChannelCounter::Awake() {
    if (!texture_) texture_ = Get<PaintableTexture>();
}

float ChannelCounter::alphaRatio() const {
    if (!texture_) return 0;
    // A first read bakes the mesh here; one that takes no paint reads 0.
    const PaintSurface* s = texture_->surface();
    return s ? s->coverage() : 0;
}

void ChannelCounter::Resample() {
    if (!texture_) return;
    if (PaintSurface* s = texture_->surface()) s->Resample();
}

PaintingSet AddPaintingSet(Node& node, int slot, int textureSize) {
    PaintingSet set;
    set.paintable = &node.Add<Paintable>();
    auto& texture = node.Add<PaintableTexture>(slot, textureSize);
    set.texture = &texture;
    set.cloner = &node.Add<MaterialCloner>(slot);
    set.counter = &node.Add<ChannelCounter>(&texture);
    return set;
}

void RemovePaintingSet(PaintingSet& set) {
    // References already empty are skipped, so a cleared set can be passed again.
    Component* parts[] = {set.texture.get(), set.cloner.get(), set.counter.get(), set.paintable.get()};
    for (Component* c : parts)
        if (c) c->scene().Destroy(*c);
    set = {};
}

}  // namespace chiselry
