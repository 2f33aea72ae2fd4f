#pragma once
// Keeps the interface fitted to the window. The builders size every full-screen canvas to the interface's
// size when the scene starts; when the window changes shape later (resized, full screen, a tiling window
// manager) those canvases follow, so whatever is anchored to an edge stays at that edge.

#include "platform/math.h"
#include "platform/ref.h"

namespace chiselry {

class Node;

class InterfaceFit {
public:
    // `root` holds the UIRoot and the interface's own rectangle.
    explicit InterfaceFit(Node& root);
    // Before each frame: if the interface's size changed, every rectangle the size of the whole interface
    // takes the new size.
    void Update();

private:
    Ref<Node> root_;
    Vec2 size_;
};

}  // namespace chiselry
