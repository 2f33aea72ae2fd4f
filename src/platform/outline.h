#pragma once
// An outline around the meshes of its node: plain data, drawn by the renderer around every mesh renderer
// of the node while the component is enabled on an active node. SetEnabled switches it on and off.

#include <cstdint>

#include "platform/component.h"
#include "platform/math.h"

namespace chiselry {

enum class OutlineMode : uint8_t {
    All,          // the whole silhouette, also where other geometry hides it
    VisibleOnly,  // only where the mesh itself is seen
};

class Outline final : public Component {
public:
    Color color{1, 1, 1, 1};
    float width = 2;  // screen pixels
    OutlineMode mode = OutlineMode::All;

    [[nodiscard]] bool shown() const { return isActiveAndEnabled(); }
};

}  // namespace chiselry
