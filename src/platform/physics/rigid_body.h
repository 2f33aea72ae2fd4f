#pragma once
// A dynamic body. It takes the shape of its node's collider (a MeshCollider's as a convex hull of the
// mesh); without a collider it collides with nothing and no ray sees it — sliced pieces all share one
// pivot, and colliding boxes there would blow them apart — so it stays out of the Bullet world and flies
// on its own, as a 0.1-unit box there would, at no cost to the world's steps. After each fixed step the
// body's pose is written to its node; moving the node by hand moves the body there. Destroying (or
// disabling) the component takes the body out and leaves the node where it stopped.

#include <cstdint>
#include <memory>

#include "platform/component.h"
#include "platform/math.h"

class btCollisionObject;
class btRigidBody;

namespace chiselry {

class Collider;
class PhysicsWorld;

class RigidBody final : public Component {
public:
    RigidBody();
    ~RigidBody() override;

    float mass = 1;  // kilograms, > 0
    bool useGravity = true;
    // Entering the world inside static colliders (a chip bursting out of a block of touching elements), the
    // body passes through those until it is clear of them, rather than being shoved out of them. Read when
    // the body enters the world.
    bool passesOutOfStartingOverlaps = false;

    // A world-space force in newtons, applied over the next fixed step: the velocity changes by
    // force / mass × the fixed step. Forces added before the same step add up.
    void AddForce(Vec3 force);
    [[nodiscard]] Vec3 velocity() const;
    void SetVelocity(Vec3 velocity);
    [[nodiscard]] Vec3 angularVelocity() const;  // radians per second, world axes
    void SetAngularVelocity(Vec3 radiansPerSecond);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class Collider;
    void Link();    // into the Bullet world with the current shape, at the node's pose
    void Unlink();
    void Sync();    // before queries and steps: follow a node moved by hand, take mass and gravity
    void Rescale();  // the collider's shape took a new scale in place
    void ApplyPendingForce();
    void WriteBack();
    void ApplyMass();
    void ApplyGravity();
    [[nodiscard]] Vec3 shapeCenter() const;
    [[nodiscard]] bool StartedInside(const btCollisionObject& object) const;
    void DropClearedOverlaps();  // the starting overlaps whose boxes in the broadphase no longer meet the body's
    void ForgetOverlap(const btCollisionObject& object);
    void CountStillness(float seconds);  // after a step: all but still long enough, it is let sleep
    void Fly(float seconds);  // one fixed step of a body without a collider, outside the Bullet world

    PhysicsWorld* world_ = nullptr;  // set while registered
    std::unique_ptr<btRigidBody> body_;  // made on the first OnEnable, kept while disabled
    Collider* collider_ = nullptr;
    bool linked_ = false;
    bool flying_ = false;  // linked without a collider: out of the Bullet world, moved by Fly
    int rayTargetGroup_ = 0;  // counted with the world as a ray target while linked
    uint64_t poseVersion_ = 0;
    float appliedMass_ = 1;
    bool appliedGravity_ = true;
    Vec3 pendingForce_{0, 0, 0};
    // The static objects the body passes through, from when it entered the world; a few at most.
    static constexpr int kMaxStartingOverlaps = 8;
    const btCollisionObject* startingOverlaps_[kMaxStartingOverlaps] = {};
    int startingOverlapCount_ = 0;
    float stillSeconds_ = 0;
    // Kept here while out of the world (disabled, node inactive), handed to the body when it is back.
    Vec3 velocity_{0, 0, 0};
    Vec3 angularVelocity_{0, 0, 0};
};

}  // namespace chiselry
