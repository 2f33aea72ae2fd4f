#include "sculpting/sculpting_gameplay.h"

#include <algorithm>

#include "game/game_engine.h"
#include "platform/camera.h"
#include "platform/node.h"
#include "platform/physics/collider.h"
#include "platform/scene.h"
#include "screens/gui_controller.h"
#include "sculpting/chisel.h"
#include "sculpting/camera_mover.h"
#include "sculpting/sculpture_model.h"
#include "sculpting/single_element.h"

namespace chiselry {
namespace {

constexpr float kRayLength = 100;
constexpr float kDragGain = 2;  // the chisel travels twice the pointer's travel on the touch surface
constexpr float kMinX = -2.7f, kMaxX = 2.7f;
constexpr float kMinY = 1, kMaxY = 6.5f;
constexpr float kFirstRestDelay = 2;  // seconds after the model appears
constexpr float kFirstRestSeconds = 0.5f;
constexpr float kCameraSeconds = 2;

GUIController& Gui() { return *GameEngine::instance->guiController; }
Camera& ViewCamera() { return *GameEngine::instance->cam; }

}  // namespace

void SculptingGameplay::Activate() {
    CustomGameplay::Activate();
    workshopScene->SetActive(true);
    InitModel();
    sculp->PrepareForSculpting(*this);
    sculp->SelectNext();
    CameraMover& camera = *GameEngine::instance->movedCamera;
    camera.SetOn(*startCamPos);
    chisel->SetDefaultPosition(*chiselSculptPos);
    chisel->ResetRotation();
    chisel->node().SetPosition(chiselStartPos->position());
    camera.MoveTo(*sculptingCamPos, kCameraSeconds, 0, Ease::Linear);
}

void SculptingGameplay::SpawnNewModel(const ModelTemplate& pref) {
    CustomGameplay::SpawnNewModel(pref);
    Gui().HideAimer();
    StartRoutine(ScheduledMoveChisel(kFirstRestDelay));
}

void SculptingGameplay::HandleInput() {
    const PointerSnapshot& pointer = scene().pointer();
    // Once carving is over the chisel flies away; a drag would pull it back into the box, into the view
    // of the finished piece, so a finished phase leaves the pointer alone.
    if (!workFinished && pointer.held) {  // the press frame is held too
        const Ray ray = ViewCamera().ScreenPointToRay(pointer.position);
        if (pointer.pressed)
            if (auto hit = scene().physics().Raycast(ray, kRayLength, static_cast<uint32_t>(touchMask))) touchPos = hit->point;
        DragChisel(ray);
        if (!chisel->IsHitting()) StrikeIfAimed();
    }
    PositionAim();
}

void SculptingGameplay::DragChisel(const Ray& pointerRay) {
    const auto hit = scene().physics().Raycast(pointerRay, kRayLength, static_cast<uint32_t>(touchMask));
    if (!hit) return;
    if (!chisel->IsHitting()) {
        const Vec3 p = chisel->node().position() + kDragGain * (hit->point - touchPos);
        chisel->node().SetPosition({std::clamp(p.x, kMinX, kMaxX), std::clamp(p.y, kMinY, kMaxY), p.z});
    }
    // Kept up to date while busy too, so the chisel does not jump when it is free again.
    touchPos = hit->point;
}

void SculptingGameplay::StrikeIfAimed() {
    // Along the line of sight through the aim point: elements in front of or behind the focused one
    // neither block nor trigger a strike.
    const Vec3 from = ViewCamera().node().position();
    const Ray aim(from, chisel->aimPos->position() - from);
    scene().physics().RaycastAll(aim, kRayLength, static_cast<uint32_t>(elementMask), aimHits_);
    const Ref<SingleElement> focused = sculp->outlined;
    if (!focused) return;
    for (const RaycastHit& hit : aimHits_) {
        if (!hit.collider || &hit.collider->node() != &focused->node()) continue;
        chisel->HitElement(focused);
        Gui().HideAimer();
        GameEngine::instance->HideTutorials();
        return;
    }
}

void SculptingGameplay::OnFinished(const Ref<SculptureModel>& model) {
    CustomGameplay::OnFinished(model);
    chisel->GoAway();
}

void SculptingGameplay::SetNextFocused(const Ref<SingleElement>& foc) {
    focusedElem = foc;
    if (!foc) return;
    chisel->SetForCarve(foc, sculp->basePos->position());
    Gui().ShowAimer();
}

void SculptingGameplay::SelectNextElem() { sculp->SelectNext(); }

void SculptingGameplay::MoveChisel(const Node& d, float t, bool hideAimer) {
    chisel->MoveTo(d, t);
    if (hideAimer) Gui().HideAimer();
}

Routine SculptingGameplay::ScheduledMoveChisel(float t) {
    co_await WaitSeconds(t);
    // The rest of the section current now, not when the wait began.
    MoveChisel(sculp->ChiselRestOfCurrentSection(), kFirstRestSeconds, false);
    Gui().ShowAimer();
}

Routine SculptingGameplay::ScheduledFocusNext(float time) {
    co_await WaitSeconds(time);
    sculp->SelectNext();
}

void SculptingGameplay::PositionAim() {
    const Vec3 viewport = ViewCamera().WorldToViewportPoint(chisel->aimPos->position());
    Gui().PositionAimer({viewport.x, viewport.y});
}

}  // namespace chiselry
