#pragma once
// SprayingGameplay: the phase that colours the carved piece with its one spray colour. The piece turns
// by itself; the player presses to spray and drags to steer the can sideways and up and down (twice the
// pointer's travel over the touch surface, never in depth), the can leaning towards the piece as it goes.
// Coverage is the weighted mean over the model's sprayed parts: inside 0.8 .. 1.2 the player may finish,
// and at 1 the phase confirms itself.

#include "level/custom_gameplay.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace chiselry {

class Camera;
class GUIController;
class ParticleSystem;
class Spray;

class SprayingGameplay final : public CustomGameplay {
public:
    // Its completion check runs when the engine reads the factor for the bar, so the bar is a must.
    SprayingGameplay() {
        gameplayType = GameplayType::Spraying;
        hasCompletionBar = true;
    }

    Ref<Spray> spray;
    Ref<ParticleSystem> particles;  // the jet; plays while the player sprays
    Ref<Camera> viewCamera;         // the pointer's rays start from it

    void Activate() override;
    void Deactivate() override;
    void HandleInput() override;
    // Signals the player may finish and confirms the phase as coverage grows; 1 once finished.
    [[nodiscard]] float GetCompletionFactor() override;
    void OnFinished(const Ref<SculptureModel>& finishedModel) override;

    // The jet and the spray loop, on or off together.
    void ActivateParticles(bool state);
    // Puts the on-screen aimer over the can.
    void PositionAim();
    [[nodiscard]] bool autocompleted() const { return autocompleted_; }

    static constexpr float kMinX = -3, kMaxX = 3;
    static constexpr float kMinY = 1, kMaxY = 6;
    static constexpr float kDragGain = 2;

private:
    // The piece starts turning and its sprayed parts become paintable.
    void PrepareForSpraying();
    void DragCan(Vec3 hitPoint);
    // Turns the can gradually towards a point above the piece, pitched by its height over it.
    void ApplyRotation(const SculptureModel& piece);
    [[nodiscard]] Routine ShowAimerLater(float seconds);
    [[nodiscard]] GUIController& gui() const;

    Vec3 touchPos_{0, 0, 0};  // where the pointer ray last hit the touch surface
    bool autocompleted_ = false;
    float lastVal_ = 0;       // the last factor seen once signalled; 1 once confirmed
};

}  // namespace chiselry
