/*
 * Gives the phases access to the piece's parts and puts it into its poses. The turntable's
 * starting rotation is saved in Awake, changed by the spin in Update, and restored for the
 * auction. Both the photo and the auction pose stop the spin first, because Update would go on
 * turning the same node.
 */
#include "level/sculpture_model.h"

#include <algorithm>
#include <string>

#include "level/block_section.h"
#include "platform/assert.h"
#include "platform/log.h"
#include "platform/mesh.h"
#include "platform/node.h"
#include "platform/physics/collider.h"
#include "platform/scene.h"
#include "platform/tween.h"

namespace chiselry {
namespace {
const TemplateRef& RandomEntry(Random& random, const std::vector<TemplateRef>& list, const char* field) {
    // The field argument is the assertion's message; an empty list has no valid index to draw.
    CHISELRY_ASSERT(!list.empty(), field);
    return list[static_cast<size_t>(random.Index(static_cast<int>(list.size())))];
}
}  // namespace

void SculptureModel::Awake() { initialBaseRotation_ = basePos->localRotation(); }

void SculptureModel::Update() {
    if (!spinning_) return;
    // About the turntable's own up axis.
    basePos->SetLocalRotation(basePos->localRotation() * EulerToQuat({0, kSpinSpeed * scene().deltaTime(), 0}));
}

BlockSection& SculptureModel::Section(int32_t index) const {
    CHISELRY_ASSERT(index >= 0 && index < sectionCount(), "SculptureModel: no section at this index");
    return *sections[static_cast<size_t>(index)];
}

void SculptureModel::CarvableMeshes(std::vector<MeshRenderer*>& out) const {
    out.clear();
    woodBlock->GetAllInChildren<MeshRenderer>(out);
    // The model's own node is left out too. IsFigure compares the node itself, not its ancestors,
    // so a figure mesh is spared only if its own node is listed in animalModels.
    std::erase_if(out, [this](MeshRenderer* renderer) {
        const Node& n = renderer->node();
        return &n == &node() || IsFigure(n);
    });
}

const TemplateRef& SculptureModel::RandomChipTemplate() {
    return RandomEntry(scene().random(), smallChips, "SculptureModel: smallChips holds no chip template");
}

const TemplateRef& SculptureModel::RandomLargeChipTemplate() {
    return RandomEntry(scene().random(), largeChips, "SculptureModel: largeChips holds no chip template");
}

int32_t SculptureModel::DrawLikes() {
    // The cast drops the fraction: with baseLikes 30, a draw of 0.5 gives 30 + 15 = 45.
    return settings.baseLikes + static_cast<int32_t>(scene().random().Value() * static_cast<float>(settings.baseLikes));
}

// Tries three sources in turn: the designer's focus point, the centre of the first figure node's
// collider bounds, and finally the turntable's position, with an error logged.
Vec3 SculptureModel::GetCenterPos() const {
    if (cameraScreenFocusPoint) return cameraScreenFocusPoint->position();
    const Ref<Node> first = animalModels.empty() ? nullptr : animalModels.front();
    const Collider* figure = first ? first->Get<Collider>() : nullptr;
    if (!figure) {
        Log::Error("SculptureModel '" + settings.modelName + "': no cameraScreenFocusPoint and no collider on the first " +
                   "animalModels node; the photo looks at the turntable");
        return basePos->position();
    }
    return figure->bounds().center();
}

void SculptureModel::PrepareForAuction() {
    spinning_ = false;
    basePos->SetLocalRotation(initialBaseRotation_);
    pedestal->SetActive(false);
}

void SculptureModel::SetForPhoto() {
    for (const Ref<Node>& n : animalModels)
        if (n) n->layer = kPhotoLayer;
    spinning_ = false;
    // With three sections, -1 selects index 2. A photoSection of 5 is logged and falls back to
    // index 2 as well.
    int32_t index = settings.photoSection == -1 ? sectionCount() - 1 : settings.photoSection;
    if (index < 0 || index >= sectionCount()) {
        Log::Error("SculptureModel '" + settings.modelName + "': photoSection " + std::to_string(settings.photoSection) +
                   " names no section; the photo uses the last one");
        index = sectionCount() - 1;
    }
    // Only yaw is corrected: a section yaw of 90 with finalRotDiff 30 turns the table to 60. The
    // turn takes half a second, so the pose is not reached when this returns.
    const Vec3 euler = Section(index).destRot->eulerAngles() - Vec3(0, settings.finalRotDiff, 0);
    scene().tweens().Rotate(*basePos, euler, 0.5f);
}

bool SculptureModel::IsFigure(const Node& candidate) const {
    return std::any_of(animalModels.begin(), animalModels.end(), [&](const Ref<Node>& f) { return f == &candidate; });
}

}  // namespace chiselry
