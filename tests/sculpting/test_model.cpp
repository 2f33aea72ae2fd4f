/*
 * Builds the carvable model the sculpting tests use, as templates whose lambdas add nodes and
 * components to the root they are given. Box meshes and the wood material are made outside the
 * lambdas and shared by the nodes that use them. The places of elements, section orientations and
 * chisel rests come from small functions of the index, so a test can call the same functions to
 * work out what it expects.
 */
#include "sculpting/test_model.h"

#include <memory>

#include "platform/node.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigid_body.h"
#include "level/sculpture_model.h"
#include "level/block_section.h"

namespace chiselry::sculpttest {
namespace {

constexpr Vec3 kElementSize{0.4f, 0.35f, 0.3f};
constexpr Vec3 kFigureSize{0.6f, 1.5f, 0.6f};

MaterialRef WoodMaterial() {
    auto material = std::make_shared<Material>();
    material->name = "wood";
    material->color = {0.7f, 0.5f, 0.3f, 1};
    return material;
}

void AddMesh(Node& node, MeshRef mesh, MaterialRef material) {
    auto& renderer = node.Add<MeshRenderer>();
    renderer.mesh = std::move(mesh);
    renderer.materials.push_back(std::move(material));
}

}  // namespace

// Quarter turns that wrap after four: section 1 gives 90 and section 5 gives 450 % 360 = 90 again,
// so sections four apart share an orientation.
float SectionYaw(int section) { return static_cast<float>((section * 90) % 360); }

// x runs through -0.5, 0 and 0.5 and then repeats, so sections 0 and 3 rest the chisel at the same
// point.
Vec3 SectionChiselPos(int section) { return {0.5f * static_cast<float>(section % 3) - 0.5f, 2.5f, -2.5f}; }

// Fills rows of four from the bottom up: element 5 is column 1, row 1, at (-0.3, 2.1, -0.6). The
// 0.6 spacing exceeds kElementSize, so neighbours don't touch, and this z leaves 0.15 between the
// elements and the figure's front.
Vec3 FacingElementPos(int element) {
    const int column = element % 4;
    const int row = element / 4;
    return {-0.9f + 0.6f * static_cast<float>(column), 1.5f + 0.6f * static_cast<float>(row), -0.6f};
}

MeshRef MakeBoxMesh(Vec3 size) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "box";
    const Vec3 h = 0.5f * size;
    // Bits 0, 1 and 2 of the corner number choose the sign of x, y and z: corner 5 is (+x, -y,
    // +z). The index lists below rely on this numbering.
    for (int i = 0; i < 8; ++i)
        mesh->positions.push_back({(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z});
    // Two triangles a face, wound outwards.
    mesh->submeshes.push_back({0, 2, 3, 0, 3, 1,   // -z
                               4, 5, 7, 4, 7, 6,   // +z
                               0, 4, 6, 0, 6, 2,   // -x
                               1, 3, 7, 1, 7, 5,   // +x
                               0, 1, 5, 0, 5, 4,   // -y
                               2, 6, 7, 2, 7, 3}); // +y
    // Has to come after the triangles, which the normals are worked out from.
    mesh->RecalculateNormals();
    return mesh;
}

TemplateRef MakeChipTemplate(const std::string& name, float size) {
    MeshRef mesh = MakeBoxMesh(Vec3(size));
    MaterialRef material = WoodMaterial();
    // The captures keep the mesh and material alive after this call, and chips built from one
    // template share them.
    return std::make_shared<Template>(name, [mesh, material, size](Node& root) {
        AddMesh(root, mesh, material);
        root.Add<BoxCollider>().size = Vec3(size);
        root.Add<RigidBody>().mass = 0.2f;
    });
}

ModelTemplateRef MakeTestModelTemplate(const TestModelOptions& options) {
    auto model = std::make_shared<ModelTemplate>();
    model->settings.modelName = options.name;
    model->settings.lastArtGameplay = options.lastArtGameplay;
    const MeshRef elementMesh = MakeBoxMesh(kElementSize);
    const MeshRef figureMesh = MakeBoxMesh(kFigureSize);
    const MeshRef pedestalMesh = MakeBoxMesh({2.5f, 0.5f, 2.5f});
    const MaterialRef wood = WoodMaterial();
    std::vector<TemplateRef> smallChips, largeChips;
    for (const std::string& name : kSmallChipNames) smallChips.push_back(MakeChipTemplate(name, 0.08f));
    for (const std::string& name : kLargeChipNames) largeChips.push_back(MakeChipTemplate(name, 0.08f));

    // [=] copies options too, so the recipe still works once the caller's options are gone, even
    // the temporary default argument.
    model->recipe = Template(options.name, [=](Node& root) {
        SculptureModel& sculp = root.Add<SculptureModel>();
        sculp.smallChips = smallChips;
        sculp.largeChips = largeChips;

        Node& views = root.AddChild("views");
        Node& base = root.AddChild("basePos");
        base.SetLocalEulerAngles({0, options.baseYaw, 0});
        sculp.basePos = &base;

        Node& pedestal = base.AddChild("pedestal");
        pedestal.SetLocalPosition({0, 0.25f, 0});
        AddMesh(pedestal, pedestalMesh, wood);
        sculp.pedestal = &pedestal;

        Node& block = base.AddChild("woodBlock");
        sculp.woodBlock = &block;
        Node& figure = block.AddChild("figure");
        figure.SetLocalPosition(kFigureCenter);
        AddMesh(figure, figureMesh, wood);
        figure.Add<BoxCollider>().size = kFigureSize;
        sculp.animalModels.push_back(&figure);

        for (int i = 0; i < static_cast<int>(options.sections.size()); ++i) {
            const std::string index = std::to_string(i);
            // Both targets hang under views, outside basePos, so they stay put while the turntable
            // turns.
            Node& rot = views.AddChild("rot" + index);
            rot.SetLocalEulerAngles({0, SectionYaw(i), 0});
            Node& rest = views.AddChild("chisel" + index);
            rest.SetLocalPosition(SectionChiselPos(i));
            rest.SetLocalEulerAngles({0, 10.0f * static_cast<float>(i), 0});

            Node& section = block.AddChild("trunk" + index);
            BlockSection& trunk = section.Add<BlockSection>();
            trunk.destRot = &rot;
            trunk.destChiselPos = &rest;
            sculp.sections.push_back(&trunk);
            if (options.bareChildSection == i) section.AddChild("bare");
            // Placed so that the section's face turns towards the viewer at its orientation.
            const Quat facing = glm::inverse(EulerToQuat({0, SectionYaw(i), 0}));
            for (int j = 0; j < options.sections[static_cast<size_t>(i)]; ++j) {
                Node& element = section.AddChild("elem" + std::to_string(j));
                // With basePos at SectionYaw(i), its yaw and this inverse cancel, which leaves the
                // element unrotated at FacingElementPos(j).
                element.SetLocalPosition(facing * FacingElementPos(j));
                element.SetLocalRotation(facing);
                AddMesh(element, elementMesh, wood);
            }
        }
    });
    return model;
}

}  // namespace chiselry::sculpttest
