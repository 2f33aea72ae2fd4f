#pragma once
// A carvable model built in code, for the sculpting tests: a figure inside a block whose element meshes sit
// in a few sections under the wood block, on a turntable with a pedestal, plus chip templates.
//
//   root (SculptureModel)
//     views/rot<i>, views/chisel<i>     each section's turntable orientation and chisel rest
//     basePos (turntable, yaw baseYaw)
//       pedestal (mesh, outside the block: never carvable)
//       woodBlock
//         figure (mesh + box collider, listed in animalModels)
//         trunk<i> (BlockSection)
//           [bare]     a child without a mesh, first in child order, when bareChildSection == i
//           elem<j>    small closed box meshes
//
// Section i faces the viewer (world -z, where the camera stands) once the turntable has turned to its
// orientation: its elements sit on the block's face that turns towards -z then.

#include <string>
#include <vector>

#include "level/gameplay_type.h"
#include "platform/math.h"
#include "platform/mesh.h"
#include "platform/template.h"
#include "level/model_template.h"

namespace chiselry::sculpttest {

struct TestModelOptions {
    std::string name = "testModel";
    std::vector<int> sections = {3, 2};  // elements of each section in carving order; 0 makes an empty section
    int bareChildSection = -1;           // this section also gets a child that carries no element
    float baseYaw = 15;                  // the turntable's yaw at creation, off every section's orientation
    GameplayType lastArtGameplay = GameplayType::Sculpting;
};

// Names of the chip templates; the large ones are told apart by name.
inline const std::vector<std::string> kSmallChipNames = {"chip0", "chip1"};
inline const std::vector<std::string> kLargeChipNames = {"chipLarge0", "chipLarge1"};

// Yaw in degrees of section i's orientation (its `destRot`), and where the chisel rests for it.
[[nodiscard]] float SectionYaw(int section);
[[nodiscard]] Vec3 SectionChiselPos(int section);
// Where element j of a section stands in the world once that section faces the viewer, the model at the
// origin without rotation.
[[nodiscard]] Vec3 FacingElementPos(int element);
inline constexpr Vec3 kFigureCenter{0, 2.5f, 0};  // in the model's frame

// A closed box of `size` around the origin, one material slot.
[[nodiscard]] MeshRef MakeBoxMesh(Vec3 size);
// A chip: a box mesh with a renderer, a box collider and a rigid body.
[[nodiscard]] TemplateRef MakeChipTemplate(const std::string& name, float size);
[[nodiscard]] ModelTemplateRef MakeTestModelTemplate(const TestModelOptions& options = {});

}  // namespace chiselry::sculpttest
