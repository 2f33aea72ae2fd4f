#pragma once
// The chips an element bursts into: small wooden boxes that fly under physics. A model's template.json
// describes each by size, colour and mass; the large ones are scaled up further when they spawn.

#include <string>

#include "platform/math.h"
#include "platform/template.h"

namespace chiselry {

class PhysicsWorld;

struct ChipSettings {
    std::string name;
    Vec3 size{0.1f, 0.1f, 0.1f};
    Color color{0.7f, 0.5f, 0.3f, 1};
    float mass = 1;  // kilograms
};

// Chips fly on a layer of their own. They bounce off the block, the figure and the floor but pass through
// each other: a burst looks the same, and chip-against-chip contacts were most of a frame's physics.
inline constexpr int kChipLayer = 11;
void LetChipsPassThroughEachOther(PhysicsWorld& world);

// A box mesh with a renderer, a box collider of the same size and a rigid body, on kChipLayer. The body
// passes out of the colliders it starts inside.
[[nodiscard]] TemplateRef MakeChipTemplate(const ChipSettings& chip);

}  // namespace chiselry
