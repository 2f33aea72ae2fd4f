#pragma once
// SculptingGameplay: the first phase of every level. It makes the level's model, and the player carves it
// with the chisel. These are the phase's scene settings and state.

#include <cstdint>

#include "game/custom_gameplay.h"
#include "platform/math.h"
#include "platform/ref.h"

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
    Ref<Node> chieselSculptPos;  // the chisel's resting pose while carving

    static inline Ref<SculptingGameplay> instance;

protected:
    int32_t elementMask = 1024;  // layer 10: the carvable elements
    Vec3 touchPos{0, 0, 0};      // where the pointer ray last hit the touch surface

private:
    Ref<SingleElement> focusedElem;
};

}  // namespace chiselry
