/*
 * Runs painting as a loop over the model's steps. Activate resets the index and starts the first
 * step; HandleInput moves the brush, switches the painter and watches the current step's
 * completion; ConfirmCurrentPaint closes a step and advances the index, after which
 * FocusNextPainted starts the next one. The index says which step comes up, while
 * currentPaintStep_ is the one being measured, so the two differ between a confirmation and the
 * next focus.
 */
#include "colouring/painting_gameplay.h"

#include <string>

#include "colouring/brush.h"
#include "level/camera_mover.h"
#include "level/gameplay_host.h"
#include "level/paint_step.h"
#include "level/sculpture_model.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/paint/line_painter.h"
#include "platform/physics/physics_world.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "progress/value_text.h"
#include "screens/gui_controller.h"

namespace chiselry {
namespace {

constexpr float kRayLength = 100;
constexpr float kAimerDelay = 1;     // seconds after activation
constexpr float kCameraSeconds = 1;  // to a step's viewpoint, and back to the start when done
constexpr float kTurnSeconds = 1;    // the piece to a step's orientation
constexpr float kHintGone = 0.1f;
constexpr float kMayFinish = 0.8f;

}  // namespace

GUIController& PaintingGameplay::gui() const { return scene().services().Get<GUIController>(); }

void PaintingGameplay::Activate() {
    CustomGameplay::Activate();
    canFinish_ = false;
    SetModel(host().SculptedModel());
    Log::Info("Setting for painting");
    PrepareForPainting();
    StartRoutine(ShowAimerLater(kAimerDelay));
}

void PaintingGameplay::PrepareForPainting() {
    // A model plays one painting; the steps start over with it.
    paintStepIndex_ = 0;
    currentPaintStep_ = nullptr;
    FocusNextPainted();
    model->StopSpinning();
}

Routine PaintingGameplay::ShowAimerLater(float seconds) {
    co_await WaitSeconds(seconds);
    gui().ShowAimer();
}

bool PaintingGameplay::FocusNextPainted() {
    // The bounds test also covers a null model. With three steps, index 2 starts the last one and
    // index 3 returns false with nothing moved.
    if (paintStepIndex_ < 0 || !HasMorePaintingSteps()) return false;
    PaintStep& step = *model->paintSteps[static_cast<size_t>(paintStepIndex_)];
    cameraMover->MoveTo(*step.cameraPosition, kCameraSeconds, 0, Ease::Linear);
    step.Activate();
    brush->SetColor(step.brushColor);
    brush->SetSize(step.brushSize);
    currentPaintStep_ = &step;
    scene().tweens().Rotate(*model->basePos, step.baseRotation->eulerAngles(), kTurnSeconds);
    BringBrush(*step.brushInitialPos);
    return true;
}

void PaintingGameplay::BringBrush(const Node& place) { brush->MoveIntoView(place); }

void PaintingGameplay::ConfirmCurrentPaint() {
    if (paintStepIndex_ >= 0 && HasMorePaintingSteps()) model->paintSteps[static_cast<size_t>(paintStepIndex_)]->SetDone();
    ++paintStepIndex_;
}

bool PaintingGameplay::HasMorePaintingSteps() const {
    // Compared as signed, so a negative index would count as having more; the methods that index
    // the list test for that themselves.
    return model && paintStepIndex_ < static_cast<int32_t>(model->paintSteps.size());
}

float PaintingGameplay::GetPaintStepCompletion() const { return currentPaintStep_ ? currentPaintStep_->GetCompletion() : 0; }

void PaintingGameplay::HandleInput() {
    // Cleared before the early return, so a brush that is still gliding lays no paint even with
    // the finger down.
    if (painter) painter->painting = false;
    if (!brush->Controllable()) return;
    const PointerSnapshot& pointer = scene().pointer();
    Node& tip = brush->node();
    if (pointer.held) {
        const Ray ray = viewCamera->ScreenPointToRay(pointer.position);
        if (const auto hit = scene().physics().Raycast(ray, kRayLength, static_cast<uint32_t>(touchMask_))) {
            // On the press the reference becomes the hit itself, so the offset is zero and the
            // brush does not jump to the finger. After that, a hit 1 unit further on moves the tip
            // 0.7 units.
            if (pointer.pressed) touchPos_ = hit->point;
            tip.SetPosition(tip.position() + kDragGain * (hit->point - touchPos_));
            touchPos_ = hit->point;
        }
    }
    secondPoint->SetPosition(tip.position() + kSecondPointDistance * viewCamera->node().forward());
    // Paint goes on while the finger is down on a brush the player can steer, and only then.
    if (painter) painter->painting = pointer.held;
    PositionAim();

    const float c = GetPaintStepCompletion();
    if (!canFinish_) {
        if (c > kHintGone) gui().HideHint();
        if (c > kMayFinish) {
            Log::Info(FloatToText(c));
            canFinish_ = true;
            OnPlayerCanFinish(model);
        }
    }
    // Tested after the signal, so a jump from 0.7 to 1.05 both signals and confirms in one call.
    if (canFinish_ && c > 1) host().ConfirmDone();
}

void PaintingGameplay::PositionAim() {
    const Vec3 viewport = viewCamera->WorldToViewportPoint(brush->node().position());
    gui().PositionAimer({viewport.x, viewport.y});
}

void PaintingGameplay::OnFinished(const Ref<SculptureModel>& finishedModel) {
    CustomGameplay::OnFinished(finishedModel);
    // Stops the paint here, without relying on another HandleInput call to do it.
    if (painter) painter->painting = false;
    cameraMover->MoveTo(*startCamPos, kCameraSeconds, 0, Ease::Linear);
    brush->GoAway();
    Log::Info("Painting finished! " + FloatToText(scene().time()));
    gui().HideAimer();
}

}  // namespace chiselry
