#pragma once
// SculptureModel: the piece of one level. The sculpting phase makes it from the level's template, and the
// same object then passes through every phase of the level, hanging under the node of the phase that holds
// it. It is data and geometry: the designer's settings, the nodes of figure, block, sections, turntable and
// pedestal, the chip templates, and the poses of the piece for the spin, the photo and the auction. The
// phases drive it; it drives nobody.

#include <cstdint>
#include <vector>

#include "level/model_settings.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/template.h"

namespace chiselry {

class BlockSection;
class MeshRenderer;
class Node;

class SculptureModel final : public Component {
public:
    ModelSettings settings;
    std::vector<Ref<Node>> animalModels;      // the figure inside the block; never carvable
    std::vector<Ref<BlockSection>> sections;  // block sections in carving order, at least one
    Ref<Node> basePos;   // the turntable: all turning of the piece happens on it
    Ref<Node> pedestal;  // hidden for the auction
    Ref<Node> woodBlock; // every mesh beneath it but the figure's is carvable
    std::vector<TemplateRef> smallChips;  // at least one
    std::vector<TemplateRef> largeChips;  // at least one
    Ref<Node> cameraScreenFocusPoint;     // optional point the photo camera looks at

    [[nodiscard]] int32_t sectionCount() const { return static_cast<int32_t>(sections.size()); }
    [[nodiscard]] BlockSection& Section(int32_t index) const;
    // The carvable meshes: every renderer beneath the block that is not part of the figure.
    void CarvableMeshes(std::vector<MeshRenderer*>& out) const;
    [[nodiscard]] const TemplateRef& RandomChipTemplate();
    [[nodiscard]] const TemplateRef& RandomLargeChipTemplate();

    // baseLikes to twice that, drawn anew on every call.
    [[nodiscard]] int32_t DrawLikes();
    // The turntable spins at 120 degrees a second until the photo or auction pose stops it.
    void StartSpinning() { spinning_ = true; }
    // What the photo camera looks at.
    [[nodiscard]] Vec3 GetCenterPos() const;
    // The turntable back to its pose at creation, the pedestal hidden.
    void PrepareForAuction();
    // The figure on the photographed layer, the turntable turning to the photo section's orientation.
    void SetForPhoto();

    static constexpr float kSpinSpeed = -120;  // degrees of yaw a second
    static constexpr int kPhotoLayer = 10;

protected:
    void Awake() override;
    void Update() override;

private:
    [[nodiscard]] bool IsFigure(const Node& candidate) const;

    bool spinning_ = false;
    Quat initialBaseRotation_ = kIdentity;  // the turntable's local rotation when the model was made
};

}  // namespace chiselry
