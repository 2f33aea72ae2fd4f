/*
 * Builds the two painting tools as children of the given parent and connects their components by
 * address. In each tool, the tool component and the painter that lays the paint point at one and
 * the same PaintSphere, so a change made to it through one is seen by the other. The can is one
 * merged mesh with three material slots, while the brush is made of separate capsules. Both
 * builders return a reference to a component that sits on the new node.
 */
#include "content/colouring_tools.h"

#include <memory>
#include <utility>

#include "colouring/brush.h"
#include "colouring/spray.h"
#include "content/box_mesh.h"
#include "content/capsule_mesh.h"
#include "content/scene_props.h"
#include "level/painted_part.h"
#include "platform/node.h"
#include "platform/paint/line_painter.h"
#include "platform/paint/paint_sphere.h"
#include "platform/paint/particle_painter.h"
#include "platform/particle_system.h"

namespace chiselry {
namespace {

constexpr float kCanRadius = 0.22f;
constexpr float kCanHeight = 0.85f;
constexpr float kSprayRadius = 0.14f;  // of the paint one particle lays
constexpr float kBrushHandleLength = 1.1f;

// Appends `part` to `mesh` as the triangles of material slot `slot`.
void Append(Mesh& mesh, const Mesh& part, size_t slot) {
    // Taken before the vertices go in, because the part's own indices start at zero. The can's
    // body has 10 rings of 17 vertices, so index 0 of the cap that follows becomes 170.
    const auto base = static_cast<uint32_t>(mesh.positions.size());
    mesh.positions.insert(mesh.positions.end(), part.positions.begin(), part.positions.end());
    mesh.normals.insert(mesh.normals.end(), part.normals.begin(), part.normals.end());
    if (mesh.submeshes.size() <= slot) mesh.submeshes.resize(slot + 1);
    // All submeshes of the part land in the one slot, so a part's own division into slots is lost.
    for (const auto& list : part.submeshes)
        for (uint32_t i : list) mesh.submeshes[slot].push_back(base + i);
}

}  // namespace

Spray& BuildSprayCan(Node& parent) {
    Node& can = parent.AddChild("SprayCan");
    auto& spray = can.Add<Spray>();
    // The can lies along its forward axis, the nozzle ahead, so the jet leaves from the front.
    Node& body = AddPlace(can, "Body", Vec3(0), {90, 0, 0});
    Mesh mesh;
    mesh.name = "spray can";
    Append(mesh, CapsuleMesh(kCanRadius, kCanHeight, {0, -0.05f, 0}), 0);
    Append(mesh, BoxMesh({0.12f, 0.12f, 0.12f}, {0, 0.5f * kCanHeight + 0.02f, 0}), 1);
    // Slightly wider than the body (0.2288 against 0.22), so the band's tube stands out from the
    // surface instead of coinciding with it.
    Append(mesh, CapsuleMesh(kCanRadius * 1.04f, kCanHeight * 0.55f, {0, -0.05f, 0}), 2);
    auto& renderer = body.Add<MeshRenderer>();
    renderer.mesh = std::make_shared<Mesh>(std::move(mesh));
    // The order must match the slot numbers passed to Append above.
    renderer.materials = {Paint("can metal", {0.72f, 0.74f, 0.78f, 1}, 0.8f), Paint("can cap", {0.95f, 0.95f, 0.95f, 1}, 0.4f),
                          Paint("can paint", {1, 1, 1, 1}, 0.5f)};
    spray.rend = &renderer;

    auto& sphere = can.Add<PaintSphere>();
    sphere.radius = kSprayRadius;
    spray.paintSphere = &sphere;

    auto& jet = AddPlace(can, "Jet", {0, 0, 0.5f * kCanHeight + 0.1f}).Add<ParticleSystem>();
    jet.looping = false;
    jet.playOnAwake = false;
    jet.emissionRate = 240;
    jet.startSpeed = 9;
    // At speed 9 and without gravity a particle gets about 5.4 units far before it dies.
    jet.startLifetime = 0.6f;
    jet.startSize = 0.07f;
    jet.gravityModifier = 0;
    jet.coneAngle = 9;
    // Only the sprayed parts stop the jet: it passes the touch surface and the figure's photo collider.
    jet.collisionMask = 1u << PaintedPart::kSprayLayer;
    spray.particles = &jet;
    auto& painter = jet.node().Add<ParticlePainter>();
    painter.particles = &jet;
    painter.sphere = &sphere;
    return spray;
}

Brush& BuildBrush(Node& parent, Node& secondPoint) {
    Node& tip = parent.AddChild("Brush");
    auto& brush = tip.Add<Brush>();
    // The handle leans back towards the viewer and up, the bristles at the node.
    Node& model = AddPlace(tip, "Model", Vec3(0), {-35, 0, 0});
    // The centre moves with the length, so the front end stays at z = -0.12: a handle of 1.1 has
    // its centre at -0.67.
    AddCapsule(model, "Handle", 0.05f, kBrushHandleLength, {0, 0, -0.12f - 0.5f * kBrushHandleLength},
               Paint("brush handle", {0.62f, 0.36f, 0.16f, 1}, 0.4f), {90, 0, 0});
    AddCapsule(model, "Ferrule", 0.06f, 0.18f, {0, 0, -0.1f}, Paint("brush ferrule", {0.78f, 0.78f, 0.80f, 1}, 0.8f), {90, 0, 0});
    const MaterialRef bristles = Paint("brush tip", {1, 1, 1, 1}, 0.2f);
    AddCapsule(model, "Tip", 0.065f, 0.2f, {0, 0, 0.02f}, bristles, {90, 0, 0});
    brush.mat = bristles;

    auto& sphere = tip.Add<PaintSphere>();
    brush.paintSphere = &sphere;
    auto& line = tip.Add<LinePainter>();
    line.sphere = &sphere;
    line.to = &secondPoint;
    line.layerMask = 1u << PaintedPart::kStepLayer;
    return brush;
}

}  // namespace chiselry
