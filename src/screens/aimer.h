#pragma once
// The marker that follows the point the current tool works on. It can also show a fill that loads over
// time; nothing fills it in play today, but the fill stays available to the scene.

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace chiselry {

class Image;
class RectTransform;

class Aimer : public Component {
public:
    Ref<RectTransform> rt;  // taken when the aimer starts
    float loadSpeed = 1;    // fill gained per second by loadAimer
    Ref<Image> loadedIm;

    // Anchored position relative to the interface's centre; ignored before the aimer has started_.
    void SetPosition(Vec2 pos);
    void StartFill();
    // Resets the value only: the picture keeps the old fill until the next loadAimer.
    void StopFill();
    // One frame of filling. True on the one call that completes a fill begun with StartFill().
    [[nodiscard]] bool LoadAimer();

    [[nodiscard]] float CurrentValue() const { return currentValue_; }
    [[nodiscard]] bool Started() const { return started_; }

protected:
    void Start() override;

    float currentValue_ = 0;
    bool started_ = false;
};

}  // namespace chiselry
