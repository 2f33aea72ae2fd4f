#pragma once
// SculptingGameplay: the first phase of every level. It makes the level's model, brings the camera and
// the chisel into place, and turns the pointer into chisel movement and strikes. The player never taps an
// element: dragging moves the chisel at twice the pointer's travel over the touch surface, and a strike
// starts by itself as soon as the line of sight through the chisel's aim point meets the focused element
// while the pointer is held. The phase ends when the model reports its last element carved.

#include <cstdint>
#include <vector>

#include "game/custom_gameplay.h"
#include "platform/math.h"
#include "platform/physics/physics_world.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace chiselry {

class Node;
class Chisel;
class SingleElement;

class SculptingGameplay : public CustomGameplay {
public:
    Ref<Chisel> chisel;
    Ref<Node> workshopScene;  // the workshop scenery, shown while carving
    Ref<Node> startCamPos;    // camera pose at the start of the phase (and after painting)
    Ref<Node> sculptingCamPos;
    Ref<Node> chiselStartPos;
    Ref<Node> chiselSculptPos;  // the chisel's resting pose while carving

    static inline Ref<SculptingGameplay> instance;

    void Activate() override;
    // The base replacement of the model, then the aimer hides and the chisel goes to its rest in 2 s.
    void SpawnNewModel(const ModelTemplate& pref) override;
    void HandleInput() override;
    // The base first (the engine moves on inside it), then the chisel flies away.
    void OnFinished(const Ref<SculptureModel>& model) override;

    // The model focused `foc` (none: nothing to strike until the next focus).
    void SetNextFocused(const Ref<SingleElement>& foc);
    // A strike is over: the model chooses what comes next.
    void SelectNextElem();
    void MoveChisel(const Node& d, float t, bool hideAimer);
    // After t seconds, to the rest of the section current then, over 0.5 s; the aimer shows.
    [[nodiscard]] Routine ScheduledMoveChisel(float t);
    [[nodiscard]] Routine ScheduledFocusNext(float time);
    // Puts the on-screen aimer over the chisel's aim point.
    void PositionAim();

protected:
    void Awake() override { instance = this; }

    int32_t elementMask = 1024;  // layer 10: the carvable elements
    Vec3 touchPos{0, 0, 0};      // where the pointer ray last hit the touch surface

private:
    void DragChisel(const Ray& pointerRay);
    void StrikeIfAimed();

    Ref<SingleElement> focusedElem;
    std::vector<RaycastHit> aimHits_;  // reused every frame
};

}  // namespace chiselry
