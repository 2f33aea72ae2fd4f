#pragma once
// Components of a node and of its descendants that are active by their own flags, depth first, parents
// before children. Unlike Node::GetAllInChildren this does not look at activeInHierarchy, so it also works
// from an activation hook, where the descendants have not been marked active yet.

#include <vector>

#include "platform/node.h"

namespace chiselry {

template <class T>
void GetAllInActiveSubtree(const Node& node, std::vector<T*>& out) {
    node.GetAll(out);
    for (const auto& child : node.children())
        if (child->activeSelf()) GetAllInActiveSubtree(*child, out);
}

}  // namespace chiselry
