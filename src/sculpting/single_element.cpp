/*
 * Makes a mesh carvable and later breaks it into flying chips. Init has to run first, because
 * ShowOutline and Burst use the outline, collider and model it stores. Burst draws its numbers
 * from the scene's random source, picks templates from the model, takes the chips from the pool
 * and pushes each one off, then destroys its own node.
 */
#include "sculpting/single_element.h"

#include "platform/log.h"
#include "platform/node.h"
#include "platform/outline.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene.h"
#include "level/sculpture_model.h"
#include "sculpting/chip_pool.h"
#include "sculpting/small_part.h"

namespace chiselry {
namespace {
constexpr Vec3 kBack{0, 0, -1};  // towards the viewer
// Multiplies a direction of roughly length 3 to 4, not a unit vector, so the actual force is
// several times this.
constexpr float kChipForce = 300;
}  // namespace

void SingleElement::Init(SculptureModel& model) {
    Outline& o = node().Add<Outline>();
    o.color = {0, 1, 0, 1};
    o.width = 5;
    outline_ = &o;
    collider = &node().Add<MeshCollider>();
    node().layer = kLayer;
    o.SetEnabled(false);
    model_ = &model;
}

void SingleElement::ShowOutline(bool shown) { outline_->SetEnabled(shown); }

void SingleElement::Burst(std::vector<Ref<SmallPart>>& chips) {
    Random& random = scene().random();
    // The cast rounds down: a draw of 0.6 gives 2 + 6 = 8 chips, 4 of them large; 0.9 gives 9, and
    // the halving still leaves 4 large.
    const int count = static_cast<int>(random.Value() * 4) + 6;
    const int large = count / 2;
    const Bounds box = collider->bounds();
    const Vec3 size = box.size();
    ChipPool& pool = ChipPool::Of(*model_);
    // Every draw is its own statement: the order of the draws is part of the burst.
    for (int i = 0; i < count; ++i) {
        const bool isLarge = i < large;
        const TemplateRef& chipTemplate = isLarge ? model_->RandomLargeChipTemplate() : model_->RandomChipTemplate();
        // Each axis is drawn separately within the box: with a minimum of 1 and a size of 2, a
        // draw of 0.25 lands at 1.5.
        Vec3 position = box.min;
        position.x += size.x * random.Value();
        position.y += size.y * random.Value();
        position.z += size.z * random.Value();
        Vec3 euler;
        euler.x = random.Value() * 360;
        euler.y = random.Value() * 360;
        euler.z = random.Value() * 360;
        // Large chips get a factor from 2.5 to 3. A small chip makes no draw here, so changing the
        // split also shifts the later draws.
        const float grow = isLarge ? 2.5f + random.Value() * 0.5f : 1;
        Node& chip = pool.Take(chipTemplate, position, EulerToQuat(euler), grow);
        // The spread is at most 1 long against a fixed pull of 3 towards the viewer, so the z
        // force stays between -1200 and -600 and no chip flies into the block.
        const Vec3 spread = random.InsideUnitSphere();
        if (RigidBody* body = chip.Get<RigidBody>())
            body->AddForce((kBack * 3.0f + kUp * 2.0f + spread) * kChipForce);
        else
            Log::Error("Chip template '" + chipTemplate->name() + "' has no RigidBody; the chip does not fly");
        chips.emplace_back(chip.Get<SmallPart>());
    }
    scene().Destroy(node());
}

}  // namespace chiselry
