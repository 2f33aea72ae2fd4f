#pragma once
// PaintingGameplay: the phase that paints the piece step by step. Each step (the model's paintSteps, in
// order) turns the piece to its orientation, takes the camera to its viewpoint, re-arms its parts for the
// brush and brings the brush to its place; the player then drags the brush (0.7 of the pointer's travel
// over the touch surface, in all three axes) and it paints, while the finger is down, where the line
// along the view from its tip to secondPoint meets a part of the step.
//
// Once per phase, when a step's completion first exceeds 0.8, the player may finish; from then on every
// step whose completion exceeds 1 confirms itself. After the last step the phase ends.

#include <cstdint>

#include "level/custom_gameplay.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace chiselry {

class Brush;
class Camera;
class CameraMover;
class GUIController;
class LinePainter;
class Node;
class PaintStep;

class PaintingGameplay final : public CustomGameplay {
public:
    // Its completion check runs when the engine reads the factor for the bar, so the bar is a must.
    PaintingGameplay() {
        gameplayType = GameplayType::Painting;
        hasCompletionBar = true;
    }

    Ref<Brush> brush;
    Ref<LinePainter> painter;  // the brush's painting line, from the brush to secondPoint
    Ref<Node> secondPoint;     // kept 10 units ahead of the brush along the view
    Ref<Camera> viewCamera;
    Ref<CameraMover> cameraMover;
    Ref<Node> startCamPos;     // the camera goes back to it when painting is over

    void Activate() override;
    void HandleInput() override;
    // The completion of the step in progress.
    [[nodiscard]] float GetCompletionFactor() override { return GetPaintStepCompletion(); }
    [[nodiscard]] bool HasMoreSteps() override { return HasMorePaintingSteps(); }
    void ConfirmCurrentStep() override { ConfirmCurrentPaint(); }
    void PlayNextStep() override { FocusNextPainted(); }
    void OnFinished(const Ref<SculptureModel>& finishedModel) override;

    // Starts the step at the current index; false when there is none.
    bool FocusNextPainted();
    // Closes the step at the current index, if there is one, and moves the index on in every case.
    void ConfirmCurrentPaint();
    [[nodiscard]] bool HasMorePaintingSteps() const;
    // 0 while no step has started.
    [[nodiscard]] float GetPaintStepCompletion() const;
    // The brush glides into view at `place` (position and rotation).
    void BringBrush(const Node& place);
    void PositionAim();

    [[nodiscard]] bool canFinish() const { return canFinish_; }
    [[nodiscard]] int32_t paintStepIndex() const { return paintStepIndex_; }

    static constexpr float kDragGain = 0.7f;
    static constexpr float kSecondPointDistance = 10;

private:
    void PrepareForPainting();
    [[nodiscard]] Routine ShowAimerLater(float seconds);
    [[nodiscard]] GUIController& gui() const;

    Vec3 touchPos_{0, 0, 0};
    bool canFinish_ = false;
    int32_t paintStepIndex_ = 0;
    Ref<PaintStep> currentPaintStep_;
};

}  // namespace chiselry
