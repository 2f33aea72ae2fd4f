#include "platform/physics/rigid_body.h"

#include <cmath>
#include <new>
#include <sstream>

#include "platform/log.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/scene.h"

namespace chiselry {
using namespace physics;

namespace {

// Every body without a collider wears the same box: it is never scaled, so one serves them all and a
// body costs no shape of its own.
btBoxShape& FallbackShape() {
    static btBoxShape shape(btVector3(0.05f, 0.05f, 0.05f));
    return shape;
}

}  // namespace

RigidBody::RigidBody() = default;

RigidBody::~RigidBody() { CHISELRY_ASSERT(!world_, "a rigid body went without leaving the physics world"); }

void RigidBody::AddForce(Vec3 force) {
    if (world_) pendingForce_ += force;
}

Vec3 RigidBody::velocity() const { return world_ ? FromBt(body_->getLinearVelocity()) : velocity_; }

void RigidBody::SetVelocity(Vec3 v) {
    velocity_ = v;
    if (!world_) return;
    body_->setLinearVelocity(ToBt(v));
    body_->activate(true);
}

Vec3 RigidBody::angularVelocity() const { return world_ ? FromBt(body_->getAngularVelocity()) : angularVelocity_; }

void RigidBody::SetAngularVelocity(Vec3 w) {
    angularVelocity_ = w;
    if (!world_) return;
    body_->setAngularVelocity(ToBt(w));
    body_->activate(true);
}

void RigidBody::OnEnable() {
    world_ = &scene().physics();
    btRigidBody::btRigidBodyConstructionInfo info(appliedMass_, nullptr, &FallbackShape());
    if (body_) {
        // Out of the world, a body holds nothing; made afresh in its own memory, it comes back as new
        // without a heap call (chips are taken from a pool and put back all through carving).
        body_->~btRigidBody();
        new (body_.get()) btRigidBody(info);
    } else {
        body_ = std::make_unique<btRigidBody>(info);
    }
    body_->setUserIndex(kBodyTag);
    body_->setUserPointer(this);
    body_->setFlags(body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);  // ApplyGravity decides
    // Slow enough to be at rest: below this for PhysicsWorld::kSecondsToSleep, a body moves no more than
    // a few centimetres before it sleeps.
    body_->setSleepingThresholds(0.15f, 0.5f);
    stillSeconds_ = 0;
    body_->setLinearVelocity(ToBt(velocity_));
    body_->setAngularVelocity(ToBt(angularVelocity_));
    world_->AddBody(*this);
}

void RigidBody::OnDisable() {
    velocity_ = velocity();
    angularVelocity_ = angularVelocity();
    pendingForce_ = Vec3(0);
    world_->RemoveBody(*this);
    world_ = nullptr;
}

Vec3 RigidBody::shapeCenter() const { return collider_ ? collider_->shapeCenter() : Vec3(0); }

void RigidBody::Link() {
    btCollisionShape* shape = collider_ ? collider_->bodyShape() : nullptr;
    const bool collides = shape != nullptr;
    body_->setCollisionShape(collides ? shape : &FallbackShape());
    ApplyMass();
    body_->setCenterOfMassTransform(ShapePose(node(), shapeCenter()));
    startingOverlapCount_ = 0;
    if (collides && passesOutOfStartingOverlaps) world_->FindStartingOverlaps(*this, LayerGroup(node().layer), world_->CollisionMask(node().layer));
    // Colliding with nothing, the body would only cost every step its share of the broadphase, islands
    // and solver: it flies by itself instead.
    flying_ = !collides;
    if (collides) world_->dynamics().addRigidBody(body_.get(), LayerGroup(node().layer), world_->CollisionMask(node().layer));
    ApplyGravity();
    body_->activate(true);
    poseVersion_ = node().poseVersion();
    rayTargetGroup_ = collides ? LayerGroup(node().layer) : 0;
    world_->CountRayTarget(rayTargetGroup_, 1);
    linked_ = true;
}

void RigidBody::Unlink() {
    if (!linked_) return;
    if (!flying_) world_->dynamics().removeRigidBody(body_.get());
    world_->CountRayTarget(rayTargetGroup_, -1);
    linked_ = false;
    flying_ = false;
}

void RigidBody::Sync() {
    if (!linked_) return;
    if (mass != appliedMass_) {
        ApplyMass();
        ApplyGravity();
        body_->activate(true);
    }
    if (useGravity != appliedGravity_) {
        ApplyGravity();
        body_->activate(true);
    }
    const uint64_t version = node().poseVersion();
    if (version == poseVersion_) return;
    poseVersion_ = version;
    body_->setCenterOfMassTransform(ShapePose(node(), shapeCenter()));
    if (!flying_) world_->dynamics().updateSingleAabb(body_.get());
    body_->activate(true);
}

void RigidBody::Rescale() {
    if (!linked_) return;
    ApplyMass();
    world_->dynamics().updateSingleAabb(body_.get());
    body_->activate(true);
}

void RigidBody::Fly(float seconds) {
    // The same step as Bullet's world takes for a body that touches nothing: gravity and the pending
    // force change the velocity, then the pose moves on at the new velocities (the turn limited per step
    // as Bullet limits it).
    body_->applyGravity();
    ApplyPendingForce();
    body_->setLinearVelocity(body_->getLinearVelocity() + body_->getTotalForce() * body_->getInvMass() * seconds);
    body_->clearForces();
    btTransform pose;
    body_->predictIntegratedTransform(seconds, pose);
    body_->proceedToTransform(pose);
}

void RigidBody::ApplyPendingForce() {
    if (pendingForce_ == Vec3(0)) return;
    body_->applyCentralForce(ToBt(pendingForce_));
    body_->activate(true);
    pendingForce_ = Vec3(0);
}

void RigidBody::WriteBack() {
    if (!linked_ || !body_->isActive()) return;
    const btTransform& t = body_->getWorldTransform();
    const Quat rotation = FromBt(t.getRotation());
    node().SetRotation(rotation);
    node().SetPosition(FromBt(t.getOrigin()) - rotation * (shapeCenter() * node().lossyScale()));
    poseVersion_ = node().poseVersion();
}

bool RigidBody::StartedInside(const btCollisionObject& object) const {
    for (int i = 0; i < startingOverlapCount_; ++i)
        if (startingOverlaps_[i] == &object) return true;
    return false;
}

void RigidBody::DropClearedOverlaps() {
    if (startingOverlapCount_ == 0 || !linked_) return;
    // The broadphase pairs what its (widened) boxes find meeting; once these are apart, the next meeting
    // goes through the pair filter again, which then lets the pair be.
    const btDbvtVolume& mine = static_cast<btDbvtProxy*>(body_->getBroadphaseHandle())->leaf->volume;
    int kept = 0;
    for (int i = 0; i < startingOverlapCount_; ++i) {
        const btCollisionObject* other = startingOverlaps_[i];
        if (Intersect(mine, static_cast<const btDbvtProxy*>(other->getBroadphaseHandle())->leaf->volume))
            startingOverlaps_[kept++] = other;
    }
    startingOverlapCount_ = kept;
}

void RigidBody::ForgetOverlap(const btCollisionObject& object) {
    int kept = 0;
    for (int i = 0; i < startingOverlapCount_; ++i)
        if (startingOverlaps_[i] != &object) startingOverlaps_[kept++] = startingOverlaps_[i];
    startingOverlapCount_ = kept;
}

void RigidBody::CountStillness(float seconds) {
    // All but still: under gravity, only what lies on something stays this slow for more than a step.
    constexpr float kStillSpeed = 0.05f, kStillSpin = 0.2f;
    if (!linked_ || !body_->isActive() || body_->getLinearVelocity().length2() >= kStillSpeed * kStillSpeed ||
        body_->getAngularVelocity().length2() >= kStillSpin * kStillSpin) {
        stillSeconds_ = 0;
        return;
    }
    stillSeconds_ += seconds;
    // Past Bullet's own time to sleep, it sleeps on the next step, as if slow the whole half second.
    if (stillSeconds_ >= PhysicsWorld::kSecondsStillToSleep && body_->getDeactivationTime() <= PhysicsWorld::kSecondsToSleep)
        body_->setDeactivationTime(PhysicsWorld::kSecondsToSleep + seconds);
}

void RigidBody::ApplyMass() {
    if (!(mass > 0) || !std::isfinite(mass)) {
        std::ostringstream line;
        line << "RigidBody on '" << node().path() << "' cannot have mass " << mass << "; it keeps " << appliedMass_;
        Log::Error(line.str());
        mass = appliedMass_;
    }
    appliedMass_ = mass;
    btVector3 inertia(0, 0, 0);
    body_->getCollisionShape()->calculateLocalInertia(mass, inertia);
    body_->setMassProps(mass, inertia);
    body_->updateInertiaTensor();
}

void RigidBody::ApplyGravity() {
    appliedGravity_ = useGravity;
    body_->setGravity(useGravity ? ToBt(world_->gravity()) : btVector3(0, 0, 0));
}

}  // namespace chiselry
