/*
 * Turns the block's meshes into carvable elements, hands them out one at a time, and later poses
 * the piece for the photo and the auction. PrepareForSculpting has to come first, as it stores the
 * phase that selectNext reports to. Each selectNext call focuses one random element of the current
 * section; when the section runs out, the turntable turns to the next one with elements and the
 * end of that turn calls selectNext again. With no section left, the phase is told and the chips
 * are removed.
 */
#include "sculpting/sculp_model.h"

#include <algorithm>
#include <string>

#include "platform/assert.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/physics/collider.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "sculpting/sculpted_trunk.h"
#include "sculpting/sculpting_gameplay.h"
#include "sculpting/single_element.h"
#include "sculpting/small_part.h"

namespace chiselry {
namespace {
// The list must not be empty, as there is no entry to fall back on. field is the whole assertion
// message. The result refers into the list, so it lasts only while the list is unchanged.
const TemplateRef& RandomEntry(Random& random, const std::vector<TemplateRef>& list, const char* field) {
    CHISELRY_ASSERT(!list.empty(), field);
    return list[static_cast<size_t>(random.Index(static_cast<int>(list.size())))];
}
}  // namespace

// Taken before initModel turns the turntable to the first section; PrepareForAuction restores it.
void SculpModel::Awake() { initialBaseRot = basePos->localRotation(); }

void SculpModel::Update() {
    if (!rotating) return;
    // About the turntable's own up axis.
    basePos->SetLocalRotation(basePos->localRotation() * EulerToQuat({0, kSpinSpeed * scene().deltaTime(), 0}));
}

// ------------------------------------------------------------------------------------------------ sculpting

void SculpModel::PrepareForSculpting(SculptingGameplay& game) {
    gameEngine = &game;
    initModel();
}

// Adds an element to each mesh node under woodBlock, leaving out the model's own node and the
// figures, then lets the sections collect theirs. It focuses nothing: carving starts with the
// first selectNext.
void SculpModel::initModel() {
    CHISELRY_ASSERT(!trunks.empty(), "SculpModel: a model needs at least one section in trunks");
    elements.clear();
    std::vector<MeshRenderer*> renderers;
    woodBlock->GetAllInChildren<MeshRenderer>(renderers);
    for (MeshRenderer* renderer : renderers) {
        Node& n = renderer->node();
        if (&n == &node() || isFigure(n)) continue;
        SingleElement& element = n.Add<SingleElement>();
        elements.emplace_back(&element);
        element.init(*this);
    }
    // After the elements exist: a section finds its own by their component.
    for (const Ref<SculpedTrunk>& t : trunks) t->init();
    // Set at once, without a tween, so the first section already faces the right way when carving
    // starts.
    basePos->SetRotation(trunk(currentTrunkIndex).destRot->rotation());
}

void SculpModel::selectNext() {
    SculpedTrunk& current = trunk(currentTrunkIndex);
    while (current.hasMoreElements()) {
        // An empty entry (a section child without an element) is passed over rather than left focused,
        // which would stop the carving for good.
        const Ref<SingleElement> next = current.removeRandom();
        if (!next) continue;
        setCurrent(next);
        gameEngine->SetNextFocused(next);
        return;
    }
    // Sections with nothing to hand out are passed over too, so a stray empty one cannot stall the phase.
    const auto last = static_cast<int32_t>(trunks.size()) - 1;
    // The index stops at the last section, so trunk(currentTrunkIndex) stays valid after carving
    // ends. With three sections, the first used up and the second empty, it steps from 0 to 1 to 2
    // and turns there.
    while (currentTrunkIndex < last) {
        ++currentTrunkIndex;
        if (trunk(currentTrunkIndex).hasMoreElements()) {
            turnToCurrentTrunk();
            return;
        }
    }
    handleSculpEnded();
    outlined = nullptr;
}

void SculpModel::turnToCurrentTrunk() {
    const SculpedTrunk& current = trunk(currentTrunkIndex);
    // The turn may outlast the model; the Ref then turns falsy and the callback does nothing.
    const Ref<SculpModel> self = this;
    scene().tweens().Rotate(*basePos, current.destRot->eulerAngles(), 1).OnComplete([self] {
        if (self) self->selectNext();
    });
    gameEngine->MoveChiesel(*current.destChiselPos, 1, true);
}

// Returns false and touches no outline when c is already the focus. An empty c clears the focus,
// hiding the old outline.
bool SculpModel::setCurrent(const Ref<SingleElement>& c) {
    if (c == outlined) return false;
    if (outlined) outlined->showOutline(false);
    outlined = c;
    if (c) c->showOutline(true);
    return true;
}

void SculpModel::handleSculpEnded() {
    gameEngine->OnFinished(this);
    // Chips that vanished by themselves are still listed, as empty Refs.
    for (const Ref<SmallPart>& chip : smalls)
        if (chip) chip->destNow();
}

Node& SculpModel::getDestChieselPos() const { return *trunk(currentTrunkIndex).destChiselPos; }

const TemplateRef& SculpModel::getRandomPartPref() {
    return RandomEntry(scene().random(), parts, "SculpModel: parts holds no chip template");
}

const TemplateRef& SculpModel::getRandomPartLargePref() {
    return RandomEntry(scene().random(), partsLarge, "SculpModel: partsLarge holds no chip template");
}

// --------------------------------------------------------------------------------------------- presentation

int32_t SculpModel::getLikes() {
    // Each call draws anew, so a caller that shows the number twice must keep it. With baseLikes
    // 30, a draw of 0.5 adds 15 and gives 45; fractions are cut off.
    return baseLikes + static_cast<int32_t>(scene().random().Value() * static_cast<float>(baseLikes));
}

Vec3 SculpModel::GetCenterPos() const {
    if (cameraScreenFocusPoint) return cameraScreenFocusPoint->position();
    // Only the first figure is asked for a collider, even if a later one has one.
    const Ref<Node> first = animalModels.empty() ? nullptr : animalModels.front();
    const Collider* figure = first ? first->Get<Collider>() : nullptr;
    if (!figure) {
        Log::Error("SculpModel '" + modelName + "': no cameraScreenFocusPoint and no collider on the first " +
                   "animalModels node; the photo looks at the turntable");
        return basePos->position();
    }
    return figure->bounds().center();
}

void SculpModel::PrepareForAuction() {
    // Left on, Update would turn the piece away from the restored rotation in the next frame.
    rotating = false;
    basePos->SetLocalRotation(initialBaseRot);
    podstawka->SetActive(false);
}

void SculpModel::SetForPhoto() {
    for (const Ref<Node>& n : animalModels)
        if (n) n->layer = kPhotoLayer;
    rotating = false;
    const auto count = static_cast<int32_t>(trunks.size());
    // With four sections, -1 picks index 3 silently, while 7 or -2 is logged and then also picks
    // 3.
    int32_t index = truckFinalRot == -1 ? count - 1 : truckFinalRot;
    if (index < 0 || index >= count) {
        Log::Error("SculpModel '" + modelName + "': truckFinalRot " + std::to_string(truckFinalRot) +
                   " names no section; the photo uses the last one");
        index = count - 1;
    }
    // Only the yaw is shifted: a section at 90 degrees with finalRotDiff 30 is shown at 60.
    const Vec3 euler = trunk(index).destRot->eulerAngles() - Vec3(0, finalRotDiff, 0);
    scene().tweens().Rotate(*basePos, euler, 0.5f);
}

// ------------------------------------------------------------------------------------------------- helpers

SculpedTrunk& SculpModel::trunk(int32_t index) const {
    CHISELRY_ASSERT(index >= 0 && index < static_cast<int32_t>(trunks.size()), "SculpModel: no section at this index");
    return *trunks[static_cast<size_t>(index)];
}

// Compares the node itself, not its ancestors, so a mesh on a child of a figure counts as carvable
// unless that child is listed in animalModels too.
bool SculpModel::isFigure(const Node& n) const {
    return std::any_of(animalModels.begin(), animalModels.end(), [&](const Ref<Node>& f) { return f == &n; });
}

}  // namespace chiselry
