#pragma once
// The chisel: the tool of the sculpting phase. The phase drags it in front of the block; it turns its yaw
// by itself after the side of x = 0 it stands on, and its aim point (a child node) marks where it would
// strike. A strike lunges to the focused element and springs back to where it began (the phase bursts the
// element in between); between sections the chisel travels to a resting node, and when carving is over it
// flies up out of view.
//
// One busy flag, IsHitting(), covers a strike and a travel: while it is set the phase neither drags the
// chisel nor starts a strike.

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/tween.h"

namespace chiselry {

class Node;
class SingleElement;

class Chisel final : public Component {
public:
    Ref<Node> aimPos;  // the aim point, a child of the chisel

    // Records rest's world rotation as the default and the aim point's current local position as its rest.
    void SetDefaultPosition(const Node& rest);
    // Turns to the default rotation over 0.3 s.
    void ResetRotation();
    [[nodiscard]] bool IsHitting() const { return hitting_; }
    // An element became focused: yaw steering on. The chisel does not move.
    void StartSteering() { steering_ = true; }
    // 0.2 s to the element, busy from now on.
    [[nodiscard]] Routine Lunge(Ref<SingleElement> element);
    // 0.3 s back to where the lunge began, with the hit sound; free again when it arrives.
    [[nodiscard]] Routine SpringBack();
    // Travels to rest's world pose over `seconds`, busy until it arrives.
    void MoveTo(const Node& rest, float seconds);
    // 15 units up over 1 s, from wherever it is.
    void GoAway();

protected:
    void Update() override { UpdateRotation(); }

private:
    // The aim point's glide and the yaw steering, once a frame.
    void UpdateRotation();
    [[nodiscard]] Routine Travel(Vec3 position, Vec3 eulerAngles, float seconds);

    Quat defaultRotation_ = kIdentity;  // target of ResetRotation
    bool steering_ = false;
    Vec3 aimRest_{0, 0, 0};     // the aim point's resting local position
    Tween motion_;              // the lunge, spring-back or leave motion, so GoAway can stop it
    Ref<SingleElement> struck_;  // the element being struck, until the spring-back
    Vec3 strikeStart_{0, 0, 0};  // where the strike began: the spring-back target
    bool hitting_ = false;
};

}  // namespace chiselry
