/*
 * Glides the tool in and out by tweens and locks the player's control meanwhile; control comes
 * back when a move into view completes.
 */
#include "colouring/tool.h"

#include "platform/node.h"
#include "platform/scene.h"
#include "platform/tween.h"

namespace chiselry {

void Tool::Awake() {
    if (outOfScreenPos) node().SetPosition(outOfScreenPos->position());
}

void Tool::MoveIntoView() { MoveTo(*defOnScreenPos); }

void Tool::MoveIntoView(const Node& target) {
    MoveTo(target);
    scene().tweens().Rotate(node(), target.eulerAngles(), moveInDuration);
}

void Tool::MoveTo(const Node& target) {
    controllable_ = false;
    // The callback runs after this method returns, so it holds a Ref and tests it before use.
    const Ref<Tool> self = this;
    scene().tweens().Move(node(), target.position(), moveInDuration).OnComplete([self] {
        if (self) self->controllable_ = true;
    });
}

void Tool::GoAway() {
    controllable_ = false;
    scene().tweens().Move(node(), outOfScreenPos->position(), moveOutDuration);
}

}  // namespace chiselry
