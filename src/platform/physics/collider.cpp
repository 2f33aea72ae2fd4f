#include "platform/physics/collider.h"

#include "platform/physics/bullet_math.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene.h"

namespace chiselry {
using namespace physics;

Collider::Collider() : object_(std::make_unique<btCollisionObject>()) {
    object_->setUserIndex(kColliderTag);
    object_->setUserPointer(this);
}

Collider::~Collider() { CHISELRY_ASSERT(!world_, "a collider went without leaving the physics world"); }

void Collider::OnEnable() {
    world_ = &scene().physics();
    world_->AddCollider(*this);
}

void Collider::OnDisable() {
    world_->RemoveCollider(*this);
    world_ = nullptr;
}

void Collider::Sync() {
    const uint64_t version = node().poseVersion();
    const bool moved = version != poseVersion_;
    if (IsStale() || LayerGroup(node().layer) != group_ || (moved && SafeScale(node().lossyScale()) != scale_)) {
        Relink();
        return;
    }
    if (!moved) return;
    poseVersion_ = version;
    if (inWorld_) {
        object_->setWorldTransform(ShapePose(node(), shapeCenter()));
        world_->dynamics().updateSingleAabb(object_.get());
    }
}

void Collider::Relink() {
    Unlink();
    if (IsStale()) Rebuild();
    scale_ = SafeScale(node().lossyScale());
    ApplyScale(scale_);
    poseVersion_ = node().poseVersion();
    group_ = LayerGroup(node().layer);
    Link();
}

void Collider::Unlink() {
    if (inWorld_) {
        world_->dynamics().removeCollisionObject(object_.get());
        inWorld_ = false;
    }
    if (body_) body_->Unlink();
}

void Collider::Link() {
    if (body_) {
        body_->Link();
        return;
    }
    btCollisionShape* shape = staticShape();
    if (!shape) return;
    object_->setCollisionShape(shape);
    object_->setWorldTransform(ShapePose(node(), shapeCenter()));
    world_->dynamics().addCollisionObject(object_.get(), group_, world_->CollisionMask(node().layer));
    // We move static colliders ourselves (Sync), so Bullet need not refresh their boxes every step.
    object_->setActivationState(ISLAND_SLEEPING);
    inWorld_ = true;
}

}  // namespace chiselry
