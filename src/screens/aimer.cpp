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
    started = true;
    currentValue = 0;
    loadedIm->fillAmount = 0;
}

void Aimer::StopFill() { currentValue = 0; }

bool Aimer::LoadAimer() {
    currentValue += loadSpeed * scene().deltaTime();
    if (currentValue < 1) {
        loadedIm->fillAmount = currentValue;
        return false;
    }
    currentValue = 1;
    loadedIm->fillAmount = 1;
    if (!started) return false;
    started = false;
    return true;
}

}  // namespace chiselry
