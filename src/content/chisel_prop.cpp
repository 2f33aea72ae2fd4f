#include "content/chisel_prop.h"

#include "content/scene_props.h"
#include "platform/node.h"
#include "sculpting/chisel.h"

namespace chiselry {
namespace {

// Chisel-local, before the tilt: the blade runs from the node forward to the tip, the handle back from it.
constexpr float kBladeLength = 0.65f;
constexpr Vec3 kBladeSize{0.2f, 0.04f, kBladeLength};
constexpr float kFerruleLength = 0.1f;
constexpr float kHandleLength = 1.05f;
constexpr float kHandleRadius = 0.09f;
// The handle rises back towards the viewer, as a hand would hold it over the block.
constexpr float kTiltDegrees = 30;

}  // namespace

Chisel& BuildChisel(Node& parent) {
    Node& node = parent.AddChild("Chisel");
    auto& chisel = node.Add<Chisel>();
    Node& model = AddPlace(node, "Model", Vec3(0), {kTiltDegrees, 0, 0});

    const MaterialRef steel = Paint("chisel steel", {0.70f, 0.72f, 0.75f, 1}, 0.8f);
    const MaterialRef edge = Paint("chisel edge", {0.88f, 0.90f, 0.92f, 1}, 0.9f);
    const MaterialRef brass = Paint("chisel ferrule", {0.80f, 0.62f, 0.28f, 1}, 0.7f);
    const MaterialRef handle = Paint("chisel handle", {0.55f, 0.30f, 0.14f, 1}, 0.35f);
    AddBox(model, "Blade", kBladeSize, {0, 0, 0.5f * kBladeLength - 0.05f}, steel);
    AddBox(model, "Edge", {kBladeSize.x + 0.004f, kBladeSize.y + 0.01f, 0.07f}, {0, 0, kBladeLength - 0.08f}, edge);
    AddCapsule(model, "Ferrule", kHandleRadius * 0.8f, kFerruleLength + 0.1f, {0, 0, -0.05f - 0.5f * kFerruleLength}, brass,
               {90, 0, 0});
    AddCapsule(model, "Handle", kHandleRadius, kHandleLength, {0, 0, -0.1f - 0.5f * kHandleLength}, handle, {90, 0, 0});

    // The tip, in the chisel's frame: the blade's end turned by the tilt.
    chisel.aimPos = &AddPlace(node, "AimPos", EulerToQuat({kTiltDegrees, 0, 0}) * Vec3(0, 0, kBladeLength - 0.05f));
    return chisel;
}

}  // namespace chiselry
