/*
 * Runs a paint step over its parts: activation re-arms them, completion averages them, and closing
 * takes them out of play.
 */
#include "level/paint_step.h"

#include "level/painted_part.h"
#include "platform/assert.h"
#include "platform/node.h"

namespace chiselry {

void PaintStep::Activate() {
    CHISELRY_ASSERT(!paintedParts.empty(), "PaintStep: a step needs at least one part");
    for (const Ref<PaintedPart>& part : paintedParts) {
        // Init has an effect only on a part not yet made paintable; SetForBrush then replaces the
        // set.
        part->Init();
        part->SetForBrush();
    }
    paintedParts.front()->Focus(true);
    activated_ = true;
}

float PaintStep::GetCompletion() const {
    if (!activated_ || paintedParts.empty()) return 0;
    float sum = 0;
    for (const Ref<PaintedPart>& part : paintedParts)
        if (part) sum += part->GetCompletion();
    // Missing parts still count in the divisor: one part at 1 and one gone give 0.5.
    return sum / static_cast<float>(paintedParts.size());
}

void PaintStep::SetDone() {
    for (const Ref<PaintedPart>& part : paintedParts) {
        if (!part) continue;
        part->node().layer = kFinishedLayer;
        part->Focus(false);
        part->DonePainting();
    }
}

}  // namespace chiselry
