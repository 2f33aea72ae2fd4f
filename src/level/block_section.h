#pragma once
// BlockSection: one section of a model's block. Its elements are the direct children of its node; the
// sculpting phase lists them when carving is prepared and takes them one at a time in random order. The
// section also gives the turntable orientation and the chisel's rest for the time it is carved.

#include <vector>

#include "platform/component.h"
#include "platform/ref.h"

namespace chiselry {

class Node;
class SingleElement;

class BlockSection final : public Component {
public:
    // Not yet handed out, in child order; a child without an element leaves an empty entry.
    std::vector<Ref<SingleElement>> elements;
    Ref<Node> destRot;        // its world rotation is the turntable's while this section is carved
    Ref<Node> destChiselPos;  // where the chisel rests meanwhile

    // Entries left, empty ones included.
    [[nodiscard]] bool HasMoreElements() const { return !elements.empty(); }
    // A random entry, taken out of the list; none when the list is empty.
    [[nodiscard]] Ref<SingleElement> RemoveRandom();
};

}  // namespace chiselry
