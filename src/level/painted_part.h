#pragma once
// PaintedPart: one mesh of a model that the player colours, in the spraying phase (the model's
// sprayedParts) or in a paint step. It makes the mesh paintable, reports how complete its colouring is,
// can be re-armed with a fresh, unpainted set for the brush, and shows a green outline while in focus.
//
// Completion is the painted share of the texture over the share that counts as complete
// (textureCoveragePercent): with the default 50 a part reads 1 when half its texels are painted and 2
// when all are.

#include "platform/component.h"
#include "platform/paint/painting_set.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace chiselry {

class Outline;

class PaintedPart final : public Component {
public:
    float textureCoveragePercent = 50;  // above 0
    float inSprayTotalWeight = 1;       // its weight in the spraying phase's factor
    int textureSize = PaintableTexture::kDefaultSize;  // texels a side of its paint

    // Makes the part paintable; only the first call does anything.
    void Init();
    // Drops the current set and adds a fresh one a second later; the part goes to the step layer.
    void SetForBrush();
    // 0 without a painting set (before Init, and in the second after SetForBrush); not limited to 1.
    [[nodiscard]] float GetCompletion() const;
    // Shows or hides the green outline; the first call creates it.
    void Focus(bool focused);

    [[nodiscard]] bool inited() const { return inited_; }
    [[nodiscard]] const PaintingSet& paintingSet() const { return set_; }

    static constexpr int kSprayLayer = 12;  // where the spray jet strikes
    static constexpr int kStepLayer = 13;   // the parts of the paint step in progress
    static constexpr int kPaintSlot = 1;
    static constexpr float kRearmSeconds = 1;

private:
    void AddPaintComponents();
    [[nodiscard]] Routine AddPaintComponentsLater(float seconds);

    Ref<Outline> outline_;
    RoutineHandle rearming_;
    PaintingSet set_;
    bool inited_ = false;
    int currentSlot_ = kPaintSlot;
};

}  // namespace chiselry
