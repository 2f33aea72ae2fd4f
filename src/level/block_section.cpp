/*
 * Draws a section's elements at random without replacement: the scene's generator picks an index,
 * and that entry leaves the list.
 */
#include "level/block_section.h"

#include "platform/scene.h"

namespace chiselry {

Ref<SingleElement> BlockSection::RemoveRandom() {
    if (elements.empty()) return nullptr;
    const auto index = static_cast<size_t>(scene().random().Index(static_cast<int>(elements.size())));
    Ref<SingleElement> taken = elements[index];
    // Later entries shift down, so the rest stay in child order.
    elements.erase(elements.begin() + static_cast<long>(index));
    return taken;
}

}  // namespace chiselry
