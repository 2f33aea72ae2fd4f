#include "content/chip_template.h"

#include <memory>

#include "content/box_mesh.h"
#include "platform/mesh.h"
#include "platform/node.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigid_body.h"

namespace chiselry {

TemplateRef MakeChipTemplate(const ChipSpec& spec) {
    const auto mesh = std::make_shared<Mesh>(BoxMesh(spec.size));
    auto material = std::make_shared<Material>();
    material->name = spec.name;
    material->color = spec.color;
    return std::make_shared<Template>(spec.name, [mesh, material = MaterialRef(material), spec](Node& root) {
        auto& renderer = root.Add<MeshRenderer>();
        renderer.mesh = mesh;
        renderer.materials.push_back(material);
        root.Add<BoxCollider>().size = spec.size;
        root.Add<RigidBody>().mass = spec.mass;
    });
}

}  // namespace chiselry
