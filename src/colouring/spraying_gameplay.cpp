/*
 * Turns the pointer into a moving spray jet, and the resulting coverage into the end of the phase.
 * Activate takes the model from the host before anything reads it, prepares its parts and brings
 * in the can. HandleInput then switches the jet and drags the can by the shift between successive
 * hits, kept in touchPos_. Progress is judged apart from input, in GetCompletionFactor, where
 * autocompleted_ and lastVal_ keep later reads from repeating the signal or the confirmation.
 */
#include "colouring/spraying_gameplay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "colouring/spray.h"
#include "level/gameplay_host.h"
#include "level/painted_part.h"
#include "level/sculpture_model.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/particle_system.h"
#include "platform/physics/physics_world.h"
#include "platform/scene.h"
#include "progress/value_text.h"
#include "screens/gui_controller.h"
#include "sound/sound_engine.h"

namespace chiselry {
namespace {

constexpr float kRayLength = 100;
constexpr float kAimerDelay = 1;       // seconds after activation
constexpr float kLookAboveModel = 3;   // the can looks at a point this far above the piece
constexpr float kPitchPerUnit = 10;    // degrees of pitch per unit of height over the piece
constexpr float kHintGone = 0.1f;
// The player may finish while the factor is strictly inside this window; compared directly, since
// 1 - 0.8f lands just under 0.2f in floats.
constexpr float kWindowStart = 0.8f, kWindowEnd = 1.2f;

}  // namespace

GUIController& SprayingGameplay::gui() const { return scene().services().Get<GUIController>(); }

void SprayingGameplay::Activate() {
    CustomGameplay::Activate();
    autocompleted_ = false;
    SetModel(host().SculptedModel());
    PrepareForSpraying();
    spray->SetColor(model->settings.sprayColor);
    spray->MoveIntoView();
    StartRoutine(ShowAimerLater(kAimerDelay));
}

void SprayingGameplay::PrepareForSpraying() {
    model->StartSpinning();
    for (const Ref<PaintedPart>& part : model->sprayedParts)
        if (part) part->Init();
}

Routine SprayingGameplay::ShowAimerLater(float seconds) {
    co_await WaitSeconds(seconds);
    gui().ShowAimer();
}

void SprayingGameplay::Deactivate() {
    CustomGameplay::Deactivate();
    ActivateParticles(false);
}

void SprayingGameplay::HandleInput() {
    if (!spray->Controllable()) return;
    const PointerSnapshot& pointer = scene().pointer();
    const auto mask = static_cast<uint32_t>(touchMask_);
    if (pointer.pressed || pointer.held) {
        const Ray ray = viewCamera->ScreenPointToRay(pointer.position);
        const auto hit = scene().physics().Raycast(ray, kRayLength, mask);
        if (pointer.pressed) {
            // The jet starts on the press even where the ray misses the touch surface; a miss only
            // leaves the can where it is.
            ActivateParticles(true);
            if (hit) touchPos_ = hit->point;
        }
        if (pointer.held && hit) DragCan(hit->point);
    }
    if (pointer.released) ActivateParticles(false);
    PositionAim();
}

void SprayingGameplay::DragCan(Vec3 hitPoint) {
    Node& can = spray->node();
    const Vec3 current = can.position();
    // The can moves by twice the hit's shift: from x 2.5, a shift of 0.5 asks for 3.5 and is held
    // at 3. touchPos_ still advances, so the excess is dropped and dragging back moves the can at
    // once.
    const Vec3 wanted = current + kDragGain * (hitPoint - touchPos_);
    can.SetPosition({std::clamp(wanted.x, kMinX, kMaxX), std::clamp(wanted.y, kMinY, kMaxY), current.z});
    touchPos_ = hitPoint;
    ApplyRotation(*model);
}

void SprayingGameplay::ApplyRotation(const SculptureModel& piece) {
    Node& can = spray->node();
    const Quat start = can.rotation();
    const Vec3 piecePosition = piece.node().position();
    // LookAt turns the can only so that its yaw can be read; the rotation set at the end replaces
    // it.
    can.LookAt(piecePosition + kLookAboveModel * kUp, kUp);
    const float yaw = can.eulerAngles().y;
    // A can at height 4 over a piece at height 1 gets 30 degrees.
    const float pitch = (can.position().y - piecePosition.y) * kPitchPerUnit;
    const float roll = QuatToEuler(start).z;
    const Quat leaning = EulerToQuat({pitch, yaw, roll});
    // The share of the turn taken in each call is the frame time in seconds, about 0.017 at 60
    // frames a second, so the can eases over. The clamp keeps a frame longer than a second from
    // turning it past the goal.
    can.SetRotation(glm::slerp(start, leaning, std::clamp(scene().deltaTime(), 0.0f, 1.0f)));
}

void SprayingGameplay::PositionAim() {
    const Vec3 viewport = viewCamera->WorldToViewportPoint(spray->node().position());
    gui().PositionAimer({viewport.x, viewport.y});
}

void SprayingGameplay::ActivateParticles(bool state) {
    // The sound engine is optional: without one the jet still starts and stops.
    SoundEngine* sound = scene().services().Find<SoundEngine>();
    if (state) {
        particles->looping = true;
        particles->Play();
        if (sound) sound->PlayEffectLooped(GameplayLooped::Spray);
    } else {
        particles->looping = false;
        particles->Stop();
        if (sound) sound->StopClip(ClipType::GameplayLooped);
    }
}

float SprayingGameplay::GetCompletionFactor() {
    if (workFinished_) return 1;
    const float f = model->GetSprayedFactor();
    // A first reading of 0.85 signals and is kept in lastVal_; a later 1.02 sets lastVal_ to 1 and
    // confirms, and from then on neither branch under autocompleted_ runs.
    if (autocompleted_) {
        if (lastVal_ < 1 && f >= 1) {
            lastVal_ = 1;
            host().ConfirmDone();
        } else if (lastVal_ < 1) {
            lastVal_ = f;
        }
    } else {
        Log::Info("Current val " + FloatToText(f));
        if (f > kHintGone) gui().HideHint();
        if (f > kWindowStart && f < kWindowEnd) {
            lastVal_ = f;
            autocompleted_ = true;
            OnPlayerCanFinish(model);
        } else if (f >= kWindowEnd) {
            // The whole window passed between two frames (a large part filled at once): the work is done,
            // so the phase confirms itself rather than wait for a signal that can no longer come.
            lastVal_ = 1;
            autocompleted_ = true;
            host().ConfirmDone();
        }
    }
    Log::Info("SPRAY : " + FloatToText(f));
    return f;
}

void SprayingGameplay::OnFinished(const Ref<SculptureModel>& finishedModel) {
    CustomGameplay::OnFinished(finishedModel);
    // A null model skips only its parts; the can, the aimer and the jet are put away regardless.
    if (finishedModel)
        for (const Ref<PaintedPart>& part : finishedModel->sprayedParts)
            if (part) part->DonePainting();
    spray->GoAway();
    Log::Info("Spraying finished! " + FloatToText(scene().time()));
    gui().HideAimer();
    ActivateParticles(false);
}

}  // namespace chiselry
