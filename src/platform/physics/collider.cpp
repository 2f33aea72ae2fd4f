/*
 * Puts a node's shape into the physics world, static or through its body, and keeps its pose,
 * scale and group current. Sync returns early while the pose version is unchanged, and hands over
 * to Relink when the shape's source or the layer changed. Relink unlinks, rebuilds, scales and
 * links in that order, so the static object is out of the world while its shape is replaced.
 */
#include "platform/physics/collider.h"

#include "platform/physics/bullet_math.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/ray_index.h"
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

void Collider::Sync(bool forContacts) {
    if (IsStale() || LayerGroup(node().layer) != group_) {
        Relink();
        return;
    }
    if (rayHandle_ >= 0) {
        world_->rays().Follow(rayHandle_);
        // Returns before poseVersion_ is updated, so the next Sync for contacts still sees the
        // move and applies it.
        if (!forContacts) return;  // the rays see the index's shape alone
    }
    const uint64_t version = node().poseVersion();
    if (version == poseVersion_) return;
    poseVersion_ = version;
    // Compared after clamping: node scales of 0 and 0.00005 both give 0.0001, so going between
    // them rescales nothing.
    if (const Vec3 scale = SafeScale(node().lossyScale()); scale != scale_) {
        scale_ = scale;
        ApplyScale(scale);
        if (body_) body_->Rescale();
    }
    if (inWorld_) {
        object_->setWorldTransform(ShapePose(node(), shapeCenter()));
        world_->dynamics().updateSingleAabb(object_.get());
    }
}

void Collider::Relink() {
    Unlink();
    if (IsStale()) Rebuild();
    scale_ = SafeScale(node().lossyScale());
    // Applied even when the scale is unchanged, since a rebuilt shape does not have it yet.
    ApplyScale(scale_);
    poseVersion_ = node().poseVersion();
    group_ = LayerGroup(node().layer);
    Link();
}

void Collider::Unlink() {
    if (inWorld_) {
        world_->WakeBodiesTouching(*object_);  // whatever rested on it falls
        world_->ForgetStartingOverlaps(*object_);
        world_->dynamics().removeCollisionObject(object_.get());
        world_->rays().Remove(rayHandle_);
        // The group is 0 here for an indexed shape, as Link counts only shapes outside the ray
        // index.
        world_->CountRayTarget(rayTargetGroup_, -1);
        rayTargetGroup_ = 0;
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
    // inWorld_ stays false, so a later Unlink does not try to remove the static object.
    if (!shape) return;
    object_->setCollisionShape(shape);
    object_->setWorldTransform(ShapePose(node(), shapeCenter()));
    world_->dynamics().addCollisionObject(object_.get(), group_, world_->CollisionMask(node().layer));
    // We move static colliders ourselves (Sync), so Bullet need not refresh their boxes every step.
    object_->setActivationState(ISLAND_SLEEPING);
    const RayShape ray = rayShape();
    const bool indexed = ray.faces || ray.triangles;
    object_->setUserIndex2(indexed ? kRaysElsewhere : 0);
    if (indexed) {
        world_->rays().Add(node(), *object_, ray.faces, ray.triangles, ray.box, group_, rayHandle_);
    } else {
        rayTargetGroup_ = group_;
        world_->CountRayTarget(rayTargetGroup_, 1);
    }
    inWorld_ = true;
}

}  // namespace chiselry
