#pragma once
// A template is a recipe, not a node tree: Instantiate builds a fresh tree each time, so nothing is
// cloned and no reference inside a copy needs remapping. The tree is built with its root inactive and
// activated once complete, so every component's Awake sees the whole tree (parents before children).

#include <functional>
#include <memory>
#include <string>

#include "platform/math.h"

namespace chiselry {

class Node;
class Scene;

class Template {
public:
    using Build = std::function<void(Node& root)>;

    Template() = default;
    Template(std::string name, Build build) : name_(std::move(name)), build_(std::move(build)) {}

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] bool valid() const { return static_cast<bool>(build_); }

    // A new tree named after the template, at a world pose, under `parent` (nullptr: a scene root).
    Node& Instantiate(Scene& scene, Vec3 position, Quat rotation, Node* parent = nullptr) const;
    Node& Instantiate(Scene& scene, Node* parent = nullptr) const { return Instantiate(scene, Vec3(0), kIdentity, parent); }

private:
    std::string name_;
    Build build_;
};
using TemplateRef = std::shared_ptr<const Template>;

}  // namespace chiselry
