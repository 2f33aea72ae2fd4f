#pragma once
// Small helpers for building scenery in code: painted materials and nodes that carry a box or a capsule.
// Scenery is built from these, so a room reads as a list of its pieces and their places.

#include <string>

#include "platform/math.h"
#include "platform/mesh.h"

namespace chiselry {

class Node;
class ParticleSystem;

[[nodiscard]] MaterialRef Paint(std::string name, Color color, float smoothness = 0.2f);

// A child of `parent` at a local position and rotation (Euler degrees) with a box of `size` around it.
Node& AddBox(Node& parent, std::string name, Vec3 size, Vec3 position, const MaterialRef& material, Vec3 euler = Vec3(0));
// Likewise with a capsule along the node's y.
Node& AddCapsule(Node& parent, std::string name, float radius, float height, Vec3 position, const MaterialRef& material,
                 Vec3 euler = Vec3(0));
// A child node that only marks a place.
Node& AddPlace(Node& parent, std::string name, Vec3 position, Vec3 euler = Vec3(0));
// A one-shot confetti burst shot straight up from `position` that drifts down slowly.
ParticleSystem& AddConfettiBurst(Node& parent, std::string name, Vec3 position, float speed, Color color);

}  // namespace chiselry
