#pragma once
// The chisel: the tool of the sculpting phase. The phase drags it in front of the block; it turns its yaw
// by itself after the side of x = 0 it stands on, and its aim point (a child node) marks where it would
// strike. A strike lunges to the focused element, bursts it and springs back to where it began; between
// sections the chisel travels to a resting node, and when carving is over it flies up out of view.
//
// One busy flag, IsHitting(), covers a strike and a travel: while it is set the phase neither drags the
// chisel nor starts a strike.

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/tween.h"

namespace chiselry {

class Node;
class SingleElement;

class Chisel final : public Component {
public:
    // Scene settings that no behaviour reads, kept so the scene can carry them.
    float posDel = 1;
    Ref<Node> hittedPos;
    Ref<Node> normalPos;
    Ref<Node> innerModel;
    Ref<Node> end;
    Ref<Node> aimPos;  // the aim point, a child of the chisel

    // Records startP's world rotation as the default and the aim point's current local position as its rest.
    void SetDefaultPosition(const Node& startP);
    // Turns to the default rotation over 0.3 s.
    void ResetRotation();
    [[nodiscard]] bool IsHitting() const { return hitting; }
    // An element became focused: yaw steering on. The chisel does not move.
    void SetForCarve(const Ref<SingleElement>& el, Vec3 basePos);
    // Lunge 0.2 s to the element, burst it, spring back 0.3 s, then the phase chooses the next element.
    void HitElement(const Ref<SingleElement>& el);
    void Hitted();
    void HitDone();
    // Travels to tr's world pose over t seconds, busy until it arrives.
    void MoveTo(const Node& tr, float t);
    void Moved() { hitting = false; }
    // 15 units up over 1 s, from wherever it is.
    void GoAway();
    // Stops the strike or leave motion in progress without completing it.
    void Cancel();

protected:
    void Update() override { UpdateRot(); }
    // The aim point's glide and the yaw steering, once a frame.
    void UpdateRot();

    Quat dRot = kIdentity;    // target of ResetRotation
    bool lerping = false;     // yaw steering on
    Vec3 defAimPos{0, 0, 0};  // the aim point's resting local position

private:
    Tween tw;                 // the strike, spring-back or leave motion, so it can be killed
    Ref<SingleElement> elem;  // the element being struck
    Vec3 prevPos{0, 0, 0};    // where the strike began: the spring-back target
    bool hitting = false;
};

}  // namespace chiselry
