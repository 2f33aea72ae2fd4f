/*
 * Lists the node's child elements and hands them out in random order.
 */
#include "sculpting/block_section.h"

#include "platform/node.h"
#include "platform/scene.h"
#include "sculpting/single_element.h"

namespace chiselry {

void BlockSection::Init() {
    elements.clear();
    for (const auto& child : node().children()) elements.emplace_back(child->Get<SingleElement>());
}

Ref<SingleElement> BlockSection::RemoveRandom() {
    if (elements.empty()) return nullptr;
    const auto index = static_cast<size_t>(scene().random().Index(static_cast<int>(elements.size())));
    Ref<SingleElement> taken = elements[index];
    // Erasing keeps an element from being drawn twice; once the list is empty, callers get null
    // until Init refills it.
    elements.erase(elements.begin() + static_cast<long>(index));
    return taken;
}

}  // namespace chiselry
