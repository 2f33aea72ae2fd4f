#pragma once
// Tool: a colouring tool in the 3D scene (the spray can, the brush). It rests out of view, glides into
// view when its phase begins, may be steered by the player only once it has arrived, and glides away when
// the phase ends. Moves are never cancelled: a new move runs beside any still going.

#include "platform/component.h"
#include "platform/ref.h"

namespace chiselry {

class Node;

class Tool : public Component {
public:
    Ref<Node> outOfScreenPos;  // where the tool rests out of view
    Ref<Node> defOnScreenPos;  // its default place in view
    float moveOutDuration = 1;  // seconds
    float moveInDuration = 1;   // seconds

    [[nodiscard]] bool Controllable() const { return controllable_; }
    void Controllable(bool state) { controllable_ = state; }
    // Glides to defOnScreenPos (position only); controllable once it arrives.
    void MoveIntoView();
    // Glides to `target`'s position and rotation; controllable once the position arrives.
    void MoveIntoView(const Node& target);
    // Glides to outOfScreenPos; stays uncontrollable.
    void GoAway();

protected:
    void Awake() override;

private:
    void MoveTo(const Node& target);

    bool controllable_ = false;
};

}  // namespace chiselry
