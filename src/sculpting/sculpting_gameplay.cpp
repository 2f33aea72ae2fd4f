#include "sculpting/sculpting_gameplay.h"

#include <algorithm>

#include "level/block_section.h"
#include "level/camera_mover.h"
#include "level/sculpture_model.h"
#include "platform/camera.h"
#include "platform/mesh.h"
#include "platform/node.h"
#include "platform/physics/collider.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "screens/gui_controller.h"
#include "sculpting/chip_pool.h"
#include "sculpting/chisel.h"
#include "sculpting/single_element.h"
#include "sculpting/small_part.h"

namespace chiselry {
namespace {

constexpr float kRayLength = 100;
constexpr float kDragGain = 2;  // the chisel travels twice the pointer's travel on the touch surface
constexpr float kMinX = -2.7f, kMaxX = 2.7f;
constexpr float kMinY = 1, kMaxY = 6.5f;
constexpr float kFirstRestDelay = 2;  // seconds after the model appears
constexpr float kFirstRestSeconds = 0.5f;
constexpr float kCameraSeconds = 2;
constexpr float kSectionTurnSeconds = 1;

}  // namespace

GUIController& SculptingGameplay::gui() const { return scene().services().Get<GUIController>(); }

void SculptingGameplay::Activate() {
    CustomGameplay::Activate();
    workshopScene->SetActive(true);
    InitModel();
    PrepareCarving();
    StartRoutine(FocusNext());
    cameraMover->SetOn(*startCamPos);
    chisel->SetDefaultPosition(*chiselSculptPos);
    chisel->ResetRotation();
    chisel->node().SetPosition(chiselStartPos->position());
    cameraMover->MoveTo(*sculptingCamPos, kCameraSeconds, 0, Ease::Linear);
}

void SculptingGameplay::PrepareCarving() {
    SculptureModel& piece = *model;
    CHISELRY_ASSERT(piece.sectionCount() > 0, "SculptureModel: a model needs at least one section");
    currentSection_ = 0;
    focused_ = nullptr;
    chips_.clear();
    chips_.reserve(2 * kChipsInFlight);
    ChipPool::Of(piece).Stock(piece, kChipsInFlight);
    std::vector<MeshRenderer*> meshes;
    piece.CarvableMeshes(meshes);
    for (MeshRenderer* renderer : meshes) renderer->node().Add<SingleElement>().Init(piece);
    // After the elements exist: a section lists its own by their component.
    for (const Ref<BlockSection>& section : piece.sections) {
        section->elements.clear();
        for (const auto& child : section->node().children()) section->elements.emplace_back(child->Get<SingleElement>());
    }
    piece.basePos->SetRotation(piece.Section(0).destRot->rotation());
}

void SculptingGameplay::SpawnNewModel(const ModelTemplate& modelTemplate) {
    CustomGameplay::SpawnNewModel(modelTemplate);
    gui().HideAimer();
    StartRoutine(MoveChiselToFirstRest());
}

Routine SculptingGameplay::MoveChiselToFirstRest() {
    co_await WaitSeconds(kFirstRestDelay);
    // The rest of the section current now, not when the wait began.
    MoveChisel(*model->Section(currentSection_).destChiselPos, kFirstRestSeconds, false);
    gui().ShowAimer();
}

void SculptingGameplay::HandleInput() {
    const PointerSnapshot& pointer = scene().pointer();
    // Once carving is over the chisel flies away; a drag would pull it back into the box, into the view
    // of the finished piece, so a finished phase leaves the pointer alone.
    if (!workFinished_ && pointer.held) {  // the press frame is held too
        const Ray ray = viewCamera->ScreenPointToRay(pointer.position);
        if (pointer.pressed)
            if (auto hit = scene().physics().Raycast(ray, kRayLength, static_cast<uint32_t>(touchMask_))) touchPos_ = hit->point;
        DragChisel(ray);
        if (!chisel->IsHitting()) StrikeIfAimed();
    }
    PositionAim();
}

void SculptingGameplay::DragChisel(const Ray& pointerRay) {
    const auto hit = scene().physics().Raycast(pointerRay, kRayLength, static_cast<uint32_t>(touchMask_));
    if (!hit) return;
    if (!chisel->IsHitting()) {
        const Vec3 p = chisel->node().position() + kDragGain * (hit->point - touchPos_);
        chisel->node().SetPosition({std::clamp(p.x, kMinX, kMaxX), std::clamp(p.y, kMinY, kMaxY), p.z});
    }
    // Kept up to date while busy too, so the chisel does not jump when it is free again.
    touchPos_ = hit->point;
}

void SculptingGameplay::StrikeIfAimed() {
    // Along the line of sight through the aim point: elements in front of or behind the focused one
    // neither block nor trigger a strike.
    const Vec3 from = viewCamera->node().position();
    const Ray sight(from, chisel->aimPos->position() - from);
    scene().physics().RaycastAll(sight, kRayLength, static_cast<uint32_t>(elementMask_), aimHits_);
    if (!focused_) return;
    for (const RaycastHit& hit : aimHits_)
        if (hit.collider && &hit.collider->node() == &focused_->node()) {
            StrikeFocused();
            return;
        }
}

bool SculptingGameplay::StrikeFocused() {
    if (!focused_ || chisel->IsHitting()) return false;
    StartRoutine(Strike(focused_));
    gui().HideAimer();
    gui().HideHint();
    return true;
}

Routine SculptingGameplay::Strike(Ref<SingleElement> element) {
    co_await chisel->Lunge(element);
    std::erase_if(chips_, [](const Ref<SmallPart>& chip) { return !chip; });  // gone, or back in the pool
    if (element) element->Burst(chips_);
    co_await chisel->SpringBack();
    co_await FocusNext();
}

Routine SculptingGameplay::FocusNext() {
    SculptureModel& piece = *model;
    for (;;) {
        BlockSection& section = piece.Section(currentSection_);
        while (section.HasMoreElements()) {
            // An empty entry (a section child without an element) is passed over rather than left focused,
            // which would stop the carving for good.
            const Ref<SingleElement> next = section.RemoveRandom();
            if (!next) continue;
            Focus(next);
            co_return;
        }
        // Sections with nothing to hand out are passed over too, so a stray empty one cannot stall the phase.
        do {
            if (currentSection_ + 1 >= piece.sectionCount()) {
                EndCarving();
                co_return;
            }
            ++currentSection_;
        } while (!piece.Section(currentSection_).HasMoreElements());
        const BlockSection& next = piece.Section(currentSection_);
        Tween turn = scene().tweens().Rotate(*piece.basePos, next.destRot->eulerAngles(), kSectionTurnSeconds);
        MoveChisel(*next.destChiselPos, kSectionTurnSeconds, true);
        co_await turn;
    }
}

void SculptingGameplay::Focus(const Ref<SingleElement>& element) {
    if (element != focused_) {
        if (focused_) focused_->ShowOutline(false);
        focused_ = element;
        element->ShowOutline(true);
    }
    chisel->StartSteering();
    gui().ShowAimer();
}

void SculptingGameplay::EndCarving() {
    OnFinished(model);
    for (const Ref<SmallPart>& chip : chips_)
        if (chip) chip->DestNow();
    focused_ = nullptr;
}

void SculptingGameplay::OnFinished(const Ref<SculptureModel>& finishedModel) {
    CustomGameplay::OnFinished(finishedModel);
    chisel->GoAway();
}

void SculptingGameplay::MoveChisel(const Node& rest, float seconds, bool hideAimer) {
    chisel->MoveTo(rest, seconds);
    if (hideAimer) gui().HideAimer();
}

void SculptingGameplay::PositionAim() {
    const Vec3 viewport = viewCamera->WorldToViewportPoint(chisel->aimPos->position());
    gui().PositionAimer({viewport.x, viewport.y});
}

}  // namespace chiselry
