/*
 * Hands out object ids from a growing table of slots, reusing the most recently freed slot first.
 * Freeing raises the slot's generation, so a reused slot's new id differs from the old one.
 */
#include "platform/object.h"

namespace chiselry {
namespace {
std::vector<uint32_t>& freeSlots() {
    static std::vector<uint32_t> slots;
    return slots;
}
}  // namespace

ObjectId ObjectRegistry::Register() {
    auto& gens = generations();
    auto& free = freeSlots();
    if (!free.empty()) {
        const uint32_t index = free.back();
        free.pop_back();
        return {index, gens[index]};
    }
    gens.push_back(1);
    return {static_cast<uint32_t>(gens.size() - 1), 1};
}

void ObjectRegistry::Unregister(ObjectId id) {
    auto& gens = generations();
    // A repeated id stops here, so a slot is not put on the free list twice.
    if (!Alive(id)) return;
    uint32_t& g = gens[id.index];
    g = g + 1 == 0 ? 1 : g + 1;  // skip 0, which means "none"
    freeSlots().push_back(id.index);
}

}  // namespace chiselry
