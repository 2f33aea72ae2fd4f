/*
 * Moves the aimer and runs its fill: StartFill arms it, and LoadAimer, called once a frame,
 * advances it by the frame's time.
 */
#include "screens/aimer.h"

#include "platform/image.h"
#include "platform/rect_transform.h"
#include "platform/scene.h"

namespace chiselry {

void Aimer::Start() { rt = Get<RectTransform>(); }

void Aimer::SetPosition(Vec2 pos) {
    if (rt) rt->anchoredPosition = pos;
}

void Aimer::StartFill() {
    started_ = true;
    currentValue_ = 0;
    loadedIm->fillAmount = 0;
}

void Aimer::StopFill() { currentValue_ = 0; }

bool Aimer::LoadAimer() {
    currentValue_ += loadSpeed * scene().deltaTime();
    if (currentValue_ < 1) {
        loadedIm->fillAmount = currentValue_;
        return false;
    }
    currentValue_ = 1;
    loadedIm->fillAmount = 1;
    // Clearing the flag makes completion report once; later calls keep the fill at full.
    if (!started_) return false;
    started_ = false;
    return true;
}

}  // namespace chiselry
