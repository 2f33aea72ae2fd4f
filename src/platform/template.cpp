/*
 * Builds a new node tree from the recipe; the pose is set after the recipe has run, so it replaces
 * one the recipe gave the root.
 */
#include "platform/template.h"

#include "platform/assert.h"
#include "platform/scene.h"

namespace chiselry {

Node& Template::Instantiate(Scene& scene, Vec3 position, Quat rotation, Node* parent) const {
    CHISELRY_ASSERT(valid(), "Template::Instantiate: the template has no recipe");
    Node& root = scene.CreateNode(name_, parent);
    root.SetActive(false);
    build_(root);
    root.SetPosition(position);
    root.SetRotation(rotation);
    root.SetActive(true);
    return root;
}

}  // namespace chiselry
