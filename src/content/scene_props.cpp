/*
 * Builds scenery nodes and materials in code. Boxes and capsules differ only in the mesh they
 * generate and share one helper for the rest, and all nodes are placed through AddPlace, which
 * also serves for bare markers and the confetti.
 */
#include "content/scene_props.h"

#include <memory>
#include <utility>

#include "content/box_mesh.h"
#include "content/capsule_mesh.h"
#include "platform/node.h"
#include "platform/particle_system.h"

namespace chiselry {
namespace {

// Each call wraps its own mesh in a new shared pointer, while the material is the caller's and may
// be used by many nodes.
Node& AddMeshNode(Node& parent, std::string name, Mesh mesh, Vec3 position, const MaterialRef& material, Vec3 euler) {
    Node& node = AddPlace(parent, std::move(name), position, euler);
    auto& renderer = node.Add<MeshRenderer>();
    // Taken from the node because `name` has already been moved from.
    mesh.name = node.name();
    renderer.mesh = std::make_shared<Mesh>(std::move(mesh));
    renderer.materials.push_back(material);
    return node;
}

}  // namespace

MaterialRef Paint(std::string name, Color color, float smoothness) {
    auto material = std::make_shared<Material>();
    material->name = std::move(name);
    material->color = color;
    material->smoothness = smoothness;
    return material;
}

Node& AddBox(Node& parent, std::string name, Vec3 size, Vec3 position, const MaterialRef& material, Vec3 euler) {
    return AddMeshNode(parent, std::move(name), BoxMesh(size), position, material, euler);
}

Node& AddCapsule(Node& parent, std::string name, float radius, float height, Vec3 position, const MaterialRef& material,
                 Vec3 euler) {
    return AddMeshNode(parent, std::move(name), CapsuleMesh(radius, height), position, material, euler);
}

Node& AddPlace(Node& parent, std::string name, Vec3 position, Vec3 euler) {
    Node& node = parent.AddChild(std::move(name));
    node.SetLocalPosition(position);
    node.SetLocalEulerAngles(euler);
    return node;
}

// Turning by -90 degrees about x points the cone upward. With a rate of 0 the 180 particles of the
// burst are all there are, and a quarter of normal gravity over 3.5 seconds makes them drift.
ParticleSystem& AddConfettiBurst(Node& parent, std::string name, Vec3 position, float speed, Color color) {
    auto& p = AddPlace(parent, std::move(name), position, {-90, 0, 0}).Add<ParticleSystem>();
    p.looping = false;
    p.emissionRate = 0;
    p.burstCount = 180;
    p.startSpeed = speed;
    p.startLifetime = 3.5f;
    p.startSize = 0.16f;
    p.gravityModifier = 0.25f;
    p.coneAngle = 55;
    p.startColor = color;
    return p;
}

}  // namespace chiselry
