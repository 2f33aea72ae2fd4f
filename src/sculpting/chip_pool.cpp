/*
 * Recycles chip nodes instead of creating one for each use. Of finds or creates a model's pool,
 * Stock fills it ahead of time, Take hands out a spare or makes a chip when none is left, and
 * PutBack returns one to its kind. Kinds are told apart by template pointer, which each chip's
 * SmallPart carries along with the pool. Spares hang under the pool's node, which Of makes
 * inactive.
 */
#include "sculpting/chip_pool.h"

#include "level/sculpture_model.h"
#include "platform/node.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene.h"
#include "sculpting/small_part.h"

namespace chiselry {
namespace {

// Every Ref to the chip, its components and what hangs under it turns falsy.
void RenewAll(Node& node) {
    node.Renew();
    for (const auto& component : node.components()) component->Renew();
    for (const auto& child : node.children()) RenewAll(*child);
}

// A spare chip waits with its body and collider off, so that taking it wakes them only once it is placed.
void SwitchOff(Node& chip) {
    if (RigidBody* body = chip.Get<RigidBody>()) body->SetEnabled(false);
    if (Collider* collider = chip.Get<Collider>()) collider->SetEnabled(false);
}

}  // namespace

ChipPool& ChipPool::Of(SculptureModel& model) {
    for (const auto& child : model.node().children())
        if (ChipPool* pool = child->Get<ChipPool>()) return *pool;
    Node& spares = model.node().AddChild("ChipPool");
    spares.SetActive(false);
    return spares.Add<ChipPool>();
}

void ChipPool::Stock(const SculptureModel& model, int inFlight) {
    for (const std::vector<TemplateRef>* chips : {&model.smallChips, &model.largeChips}) {
        if (chips->empty()) continue;
        // Each size gets about three quarters of inFlight, split among its templates and rounded
        // up: 30 in flight and 4 templates give 90 / 2 / 2 = 22, then (22 + 3) / 4 = 6.
        const int perKind = (3 * inFlight / 2 / 2 + static_cast<int>(chips->size()) - 1) / static_cast<int>(chips->size());
        for (const TemplateRef& chip : *chips) {
            Kind& kind = KindOf(chip);
            // Counts the spares already there, so a repeated call only tops them up.
            while (static_cast<int>(kind.spares.size()) < perKind) {
                Node& made = Make(kind, chip, Vec3(0), kIdentity);
                SwitchOff(made);
                made.SetParent(&node(), false);
                kind.spares.push_back(&made);
            }
        }
    }
}

Node& ChipPool::Take(const TemplateRef& chip, Vec3 position, Quat rotation, float grow) {
    Kind& kind = KindOf(chip);
    if (kind.spares.empty()) {
        Node& made = Make(kind, chip, position, rotation);
        made.SetLocalScale(made.localScale() * grow);
        return made;
    }
    Node& node = *kind.spares.back();
    kind.spares.pop_back();
    node.SetParent(nullptr, false);  // last among the roots; awake, but its body and collider still off
    node.SetPosition(position);
    node.SetRotation(rotation);
    // Starts from the kind's stored scale, not the chip's present one, so grow does not build up
    // over several uses.
    node.SetLocalScale(kind.scale * grow);
    if (RigidBody* body = node.Get<RigidBody>()) {
        // Clears the motion left from the last use before the body is switched on.
        body->SetVelocity(Vec3(0));
        body->SetAngularVelocity(Vec3(0));
        body->SetEnabled(true);  // into the world at the pose it was given
    }
    if (Collider* collider = node.Get<Collider>()) collider->SetEnabled(true);
    node.Get<SmallPart>()->Relaunch();
    return node;
}

int ChipPool::spareCount() const {
    int n = 0;
    for (const Kind& kind : kinds_) n += static_cast<int>(kind.spares.size());
    return n;
}

int ChipPool::madeCount() const {
    int n = 0;
    for (const Kind& kind : kinds_) n += kind.made;
    return n;
}

ChipPool::Kind& ChipPool::KindOf(const TemplateRef& chip) {
    for (Kind& kind : kinds_)
        if (kind.chip == chip.get()) return kind;
    // The scale of 1 is a placeholder until Make builds the kind's first chip.
    kinds_.push_back({chip.get(), Vec3(1), {}, 0});
    return kinds_.back();
}

Node& ChipPool::Make(Kind& kind, const TemplateRef& chip, Vec3 position, Quat rotation) {
    Node& node = chip->Instantiate(scene(), position, rotation);
    // Read before Take applies grow, so the stored scale is the template's own.
    if (kind.made == 0) kind.scale = node.localScale();
    SmallPart& part = node.Add<SmallPart>();
    part.pool_ = this;
    part.kind_ = kind.chip;
    ++kind.made;
    kind.spares.reserve(static_cast<size_t>(kind.made));  // so putting every chip back never allocates
    return node;
}

void ChipPool::PutBack(Node& chip, const Template* chipTemplate) {
    for (Kind& kind : kinds_)
        if (kind.chip == chipTemplate) {
            chip.SetParent(&node(), false);
            // References kept from the chip's last use must not reach it in its next one.
            RenewAll(chip);
            kind.spares.push_back(&chip);
            return;
        }
    // No kind matches this template, so the chip is destroyed, not kept.
    scene().Destroy(chip);
}

}  // namespace chiselry
