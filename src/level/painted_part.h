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

    // Paint as fine on a small part as on the pieces' bodies at the default size: about 1/200 of a unit a
    // texel, finer than a pixel of the photo or of the view at its closest. The loader sizes each part's
    // texture for it (PaintTextureSize).
    static constexpr float kTexelsPerUnit = 200;

    // Makes the part paintable; only the first call does anything.
    void Init();
    // Drops the current set and adds a fresh one a second later; the part goes to the step layer.
    void SetForBrush();
    // 0 without a painting set (before Init, and in the second after SetForBrush); not limited to 1.
    [[nodiscard]] float GetCompletion() const;
    // The phase or step that colours it is over: the paint and its completion stay, and once paint still
    // on its way (a spray's particles) has landed, the bake of where the texels lie goes until paint comes
    // again.
    void DonePainting();
    // Shows or hides the green outline; the first call creates it.
    void Focus(bool focused);

    [[nodiscard]] bool inited() const { return inited_; }
    [[nodiscard]] const PaintingSet& paintingSet() const { return set_; }

    static constexpr int kSprayLayer = 12;  // where the spray jet strikes
    static constexpr int kStepLayer = 13;   // the parts of the paint step in progress
    static constexpr int kPaintSlot = 1;
    static constexpr float kRearmSeconds = 1;
    static constexpr float kSettleSeconds = 0.75f;  // from DonePainting to the bake going

private:
    void AddPaintComponents();
    [[nodiscard]] Routine AddPaintComponentsLater(float seconds);
    [[nodiscard]] Routine ReleaseBakeLater(float seconds);

    Ref<Outline> outline_;
    RoutineHandle rearming_, releasing_;
    PaintingSet set_;
    bool inited_ = false;
    int currentSlot_ = kPaintSlot;
};

}  // namespace chiselry
