#include "content/chip_template.h"

#include <memory>

#include "content/box_mesh.h"
#include "platform/mesh.h"
#include "platform/node.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace chiselry {

void LetChipsPassThroughEachOther(PhysicsWorld& world) { world.IgnoreLayerCollision(kChipLayer, kChipLayer); }

TemplateRef MakeChipTemplate(const ChipSettings& chip) {
    const auto mesh = std::make_shared<Mesh>(BoxMesh(chip.size));
    auto material = std::make_shared<Material>();
    material->name = chip.name;
    material->color = chip.color;
    return std::make_shared<Template>(chip.name, [mesh, material = MaterialRef(material), chip](Node& root) {
        root.layer = kChipLayer;
        auto& renderer = root.Add<MeshRenderer>();
        renderer.mesh = mesh;
        renderer.materials.push_back(material);
        root.Add<BoxCollider>().size = chip.size;
        auto& body = root.Add<RigidBody>();
        body.mass = chip.mass;
        // Chips burst out among the block's other elements: shoved out of those, they would fly off
        // where the overlap points, or stay wedged between two, and each such contact costs the deep
        // (and slow) penetration test every step.
        body.passesOutOfStartingOverlaps = true;
    });
}

}  // namespace chiselry
