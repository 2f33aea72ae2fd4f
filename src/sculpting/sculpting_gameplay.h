#pragma once
// SculptingGameplay: the first phase of every level. It makes the level's model and carves it: it turns
// the pointer into chisel movement, strikes when the chisel's aim covers the focused element, focuses the
// next element section by section (turning the turntable between sections) and ends when the last element
// of the last section is carved. The player never taps an element: dragging moves the chisel at twice the
// pointer's travel over the touch surface, and a strike starts by itself as soon as the line of sight
// through the chisel's aim point meets the focused element while the pointer is held.

#include <cstdint>
#include <vector>

#include "level/custom_gameplay.h"
#include "platform/math.h"
#include "platform/physics/physics_world.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace chiselry {

class Camera;
class CameraMover;
class Chisel;
class GUIController;
class Node;
class SingleElement;
class SmallPart;

class SculptingGameplay : public CustomGameplay {
public:
    Ref<Chisel> chisel;
    Ref<Camera> viewCamera;   // the pointer's rays and the aim's line of sight start from it
    Ref<CameraMover> cameraMover;
    Ref<Node> workshopScene;  // the workshop scenery, shown while carving
    Ref<Node> startCamPos;    // camera pose at the start of the phase (and after painting)
    Ref<Node> sculptingCamPos;
    Ref<Node> chiselStartPos;
    Ref<Node> chiselSculptPos;  // the chisel's resting pose while carving

    void Activate() override;
    // The base replacement of the model, then the aimer hides and the chisel goes to its rest in 2 s.
    void SpawnNewModel(const ModelTemplate& modelTemplate) override;
    void HandleInput() override;
    // The base first (the engine moves on inside it), then the chisel flies away.
    void OnFinished(const Ref<SculptureModel>& finishedModel) override;

    // Strikes the focused element now: lunge, burst, spring back, then the next focus. False when nothing is
    // focused or the chisel is busy. The pointer strikes this way once the aim covers the element.
    bool StrikeFocused();
    // The only element the chisel can strike; none between sections and once carving is over.
    [[nodiscard]] const Ref<SingleElement>& focusedElement() const { return focused_; }
    [[nodiscard]] int32_t currentSection() const { return currentSection_; }
    // Puts the on-screen aimer over the chisel's aim point.
    void PositionAim();

    static constexpr int kElementLayer = 10;

private:
    // Every mesh of the block (the figure's excepted) becomes an element; the sections list theirs and the
    // turntable takes the first section's orientation.
    void PrepareCarving();
    // Lunge, burst, spring back, then the next focus.
    [[nodiscard]] Routine Strike(Ref<SingleElement> element);
    // Focuses the next element of the current section, or turns on to the next section that has elements
    // and focuses there once the turn is over, or ends carving.
    [[nodiscard]] Routine FocusNext();
    [[nodiscard]] Routine MoveChiselToFirstRest();
    void Focus(const Ref<SingleElement>& element);
    void MoveChisel(const Node& rest, float seconds, bool hideAimer);
    // Carving is over: the phase finishes and every chip still flying vanishes.
    void EndCarving();
    void DragChisel(const Ray& pointerRay);
    void StrikeIfAimed();
    [[nodiscard]] GUIController& gui() const;

    int32_t elementMask_ = 1 << kElementLayer;
    Vec3 touchPos_{0, 0, 0};  // where the pointer ray last hit the touch surface
    int32_t currentSection_ = 0;
    Ref<SingleElement> focused_;
    std::vector<Ref<SmallPart>> chips_;   // the chips this model has thrown that may still fly
    // A strike every half second at the most, nine chips each, living up to 8.4 s.
    static constexpr int kChipsInFlight = 160;
    std::vector<RaycastHit> aimHits_;     // reused every frame
};

}  // namespace chiselry
