/*
 * Drives the carving of one model and then poses it for the later phases. InitModel turns the
 * block's meshes into elements, and SelectNext focuses them one at a time from the current
 * section. When a section runs dry, TurnToCurrentTrunk rotates the turntable and its completion
 * callback calls SelectNext again, so the phase advances through that loop until EndCarving.
 * currentTrunkIndex and outlined hold the progress between calls. The spin, the photo and the
 * auction all move the same basePos, so the two poses clear rotating first.
 */
#include "sculpting/sculpture_model.h"

#include <algorithm>
#include <string>

#include "platform/assert.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/physics/collider.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "sculpting/block_section.h"
#include "sculpting/sculpting_gameplay.h"
#include "sculpting/single_element.h"
#include "sculpting/small_part.h"

namespace chiselry {
namespace {
// The returned reference points into the list itself, so it holds only while that list is left
// unchanged. The assertion comes first because an empty list has no index to draw; field is the
// text it reports.
const TemplateRef& RandomEntry(Random& random, const std::vector<TemplateRef>& list, const char* field) {
    CHISELRY_ASSERT(!list.empty(), field);
    return list[static_cast<size_t>(random.Index(static_cast<int>(list.size())))];
}
}  // namespace

// Taken before carving, spinning or the photo can turn basePos, since PrepareForAuction returns to
// this pose.
void SculptureModel::Awake() { initialBaseRot = basePos->localRotation(); }

void SculptureModel::Update() {
    if (!rotating) return;
    // About the turntable's own up axis.
    basePos->SetLocalRotation(basePos->localRotation() * EulerToQuat({0, kSpinSpeed * scene().deltaTime(), 0}));
}

// ------------------------------------------------------------------------------------------------ sculpting

void SculptureModel::PrepareForSculpting(SculptingGameplay& game) {
    // Has to be set before any SelectNext, which reports both the focus and the end of carving
    // through it.
    gameEngine = &game;
    InitModel();
}

// Meant to run once per model: the list is cleared, but each run adds a new SingleElement to every
// mesh it accepts.
void SculptureModel::InitModel() {
    CHISELRY_ASSERT(!trunks.empty(), "SculptureModel: a model needs at least one section in trunks");
    elements.clear();
    std::vector<MeshRenderer*> renderers;
    woodBlock->GetAllInChildren<MeshRenderer>(renderers);
    for (MeshRenderer* renderer : renderers) {
        Node& n = renderer->node();
        // The model's own node is left out because a burst destroys the element's node, which here
        // would take the whole model with it.
        if (&n == &node() || IsFigure(n)) continue;
        SingleElement& element = n.Add<SingleElement>();
        elements.emplace_back(&element);
        element.Init(*this);
    }
    // After the elements exist: a section finds its own by their component.
    for (const Ref<BlockSection>& t : trunks) t->Init();
    // The first section is faced at once, without a tween, so carving can start in the right pose.
    basePos->SetRotation(trunk(currentTrunkIndex).destRot->rotation());
}

// Elements leave their section as they are focused, so each call makes progress. With three
// sections, the first used up and the second empty, the index goes from 0 to 2 and the turn
// starts; focusing waits for the call made when that turn ends.
void SculptureModel::SelectNext() {
    BlockSection& current = trunk(currentTrunkIndex);
    while (current.HasMoreElements()) {
        // An empty entry (a section child without an element) is passed over rather than left focused,
        // which would stop the carving for good.
        const Ref<SingleElement> next = current.RemoveRandom();
        if (!next) continue;
        SetCurrent(next);
        gameEngine->SetNextFocused(next);
        return;
    }
    // Sections with nothing to hand out are passed over too, so a stray empty one cannot stall the phase.
    const auto last = static_cast<int32_t>(trunks.size()) - 1;
    while (currentTrunkIndex < last) {
        ++currentTrunkIndex;
        if (trunk(currentTrunkIndex).HasMoreElements()) {
            TurnToCurrentTrunk();
            return;
        }
    }
    EndCarving();
    outlined = nullptr;
}

void SculptureModel::TurnToCurrentTrunk() {
    const BlockSection& current = trunk(currentTrunkIndex);
    // The callback holds a Ref and tests it, because the model may be gone before the turn
    // completes.
    const Ref<SculptureModel> self = this;
    scene().tweens().Rotate(*basePos, current.destRot->eulerAngles(), 1).OnComplete([self] {
        if (self) self->SelectNext();
    });
    gameEngine->MoveChisel(*current.destChiselPos, 1, true);
}

// An empty c is allowed and just clears the focus. The old outline goes off before the new one
// comes on, so no two elements are marked together.
bool SculptureModel::SetCurrent(const Ref<SingleElement>& c) {
    if (c == outlined) return false;
    if (outlined) outlined->ShowOutline(false);
    outlined = c;
    if (c) c->ShowOutline(true);
    return true;
}

void SculptureModel::EndCarving() {
    gameEngine->OnFinished(this);
    // Entries can be empty once a chip has been destroyed. DestNow ignores a chip that is already
    // vanishing, so a chip listed twice shrinks only once.
    for (const Ref<SmallPart>& chip : smalls)
        if (chip) chip->DestNow();
}

Node& SculptureModel::ChiselRestOfCurrentSection() const { return *trunk(currentTrunkIndex).destChiselPos; }

const TemplateRef& SculptureModel::RandomChipTemplate() {
    return RandomEntry(scene().random(), parts, "SculptureModel: parts holds no chip template");
}

const TemplateRef& SculptureModel::RandomLargeChipTemplate() {
    return RandomEntry(scene().random(), partsLarge, "SculptureModel: partsLarge holds no chip template");
}

// --------------------------------------------------------------------------------------------- presentation

int32_t SculptureModel::GetLikes() {
    // The cast drops the fraction: with baseLikes 30, a draw of 0.55 adds 16 and gives 46.
    return baseLikes + static_cast<int32_t>(scene().random().Value() * static_cast<float>(baseLikes));
}

// Tries the designer's focus point, then the centre of the first figure node's collider, and last
// the turntable's position, so the photo camera has a target in each case.
Vec3 SculptureModel::GetCenterPos() const {
    if (cameraScreenFocusPoint) return cameraScreenFocusPoint->position();
    const Ref<Node> first = animalModels.empty() ? nullptr : animalModels.front();
    const Collider* figure = first ? first->Get<Collider>() : nullptr;
    if (!figure) {
        Log::Error("SculptureModel '" + modelName + "': no cameraScreenFocusPoint and no collider on the first " +
                   "animalModels node; the photo looks at the turntable");
        return basePos->position();
    }
    return figure->bounds().center();
}

void SculptureModel::PrepareForAuction() {
    // Cleared along with the reset, or the next Update would turn the piece away from the restored
    // pose.
    rotating = false;
    basePos->SetLocalRotation(initialBaseRot);
    pedestal->SetActive(false);
}

void SculptureModel::SetForPhoto() {
    for (const Ref<Node>& n : animalModels)
        if (n) n->layer = kPhotoLayer;
    // The spin has to stop, or Update would keep adding yaw while the tween below turns the same
    // node.
    rotating = false;
    const auto count = static_cast<int32_t>(trunks.size());
    // With three sections, -1 selects index 2 silently, while 5 or -2 is logged and then also
    // becomes 2.
    int32_t index = photoSection == -1 ? count - 1 : photoSection;
    if (index < 0 || index >= count) {
        Log::Error("SculptureModel '" + modelName + "': photoSection " + std::to_string(photoSection) +
                   " names no section; the photo uses the last one");
        index = count - 1;
    }
    // Only yaw is corrected: a section at 90 degrees with finalRotDiff 30 is photographed at 60.
    const Vec3 euler = trunk(index).destRot->eulerAngles() - Vec3(0, finalRotDiff, 0);
    scene().tweens().Rotate(*basePos, euler, 0.5f);
}

// ------------------------------------------------------------------------------------------------- helpers

BlockSection& SculptureModel::trunk(int32_t index) const {
    CHISELRY_ASSERT(index >= 0 && index < static_cast<int32_t>(trunks.size()), "SculptureModel: no section at this index");
    return *trunks[static_cast<size_t>(index)];
}

// Compares node identity, so a mesh on a child of a listed node does not count as figure unless
// that child is listed too.
bool SculptureModel::IsFigure(const Node& n) const {
    return std::any_of(animalModels.begin(), animalModels.end(), [&](const Ref<Node>& f) { return f == &n; });
}

}  // namespace chiselry
