/*
 * Manages one part's painting set over time. Init adds the first set at once, while SetForBrush
 * removes the current one and lets a routine add its successor after a delay. A second routine
 * releases the bake once painting is over. Each routine's handle is kept so that a newer request
 * can cancel the pending one.
 */
#include "level/painted_part.h"

#include "platform/log.h"
#include "platform/node.h"
#include "platform/outline.h"

namespace chiselry {
namespace {

constexpr Color kFocusColor{0, 1, 0, 1};
constexpr float kFocusWidth = 5;

}  // namespace

void PaintedPart::Init() {
    if (inited_) return;
    currentSlot_ = kPaintSlot;
    AddPaintComponents();
    inited_ = true;
}

void PaintedPart::AddPaintComponents() { set_ = AddPaintingSet(node(), currentSlot_, textureSize); }

void PaintedPart::SetForBrush() {
    Log::Info("Removing prev comps");
    RemovePaintingSet(set_);
    // A release still waiting from DonePainting would otherwise strip the bake from the new set.
    StopRoutine(releasing_);  // the fresh set is for painting
    currentSlot_ = kPaintSlot;
    node().layer = kStepLayer;
    // Re-armed again within the second: only the latest re-arming adds a set.
    StopRoutine(rearming_);
    rearming_ = StartRoutine(AddPaintComponentsLater(kRearmSeconds));
}

Routine PaintedPart::AddPaintComponentsLater(float seconds) {
    co_await WaitSeconds(seconds);
    AddPaintComponents();
}

float PaintedPart::GetCompletion() const {
    if (!set_.counter) return 0;
    // With a coverage of 50, a painted ratio of 0.25 gives 0.25 * 100 / 50 = 0.5.
    return set_.counter->alphaRatio() * 100 / textureCoveragePercent;
}

void PaintedPart::DonePainting() {
    // A repeated call restarts the wait.
    StopRoutine(releasing_);
    releasing_ = StartRoutine(ReleaseBakeLater(kSettleSeconds));
}

Routine PaintedPart::ReleaseBakeLater(float seconds) {
    co_await WaitSeconds(seconds);
    // The set is looked up after the wait, when it may have no texture.
    if (set_.texture) set_.texture->ReleaseBake();
}

void PaintedPart::Focus(bool focused) {
    if (!outline_) {
        auto& outline = node().Add<Outline>();
        outline.color = kFocusColor;
        outline.width = kFocusWidth;
        outline.mode = OutlineMode::VisibleOnly;
        outline_ = &outline;
    }
    outline_->SetEnabled(focused);
}

}  // namespace chiselry
