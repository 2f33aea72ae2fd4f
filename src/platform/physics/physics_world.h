#pragma once
// One Bullet world per scene. Colliders and bodies register themselves while they are active and enabled;
// before every query and step the world brings them up to date with their nodes (pose, scale, layer,
// mesh), touching only what changed, so ray casts see the scene as it is drawn.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/math.h"
#include "platform/ray.h"
#include "platform/ref.h"

class btCollisionObject;
class btDiscreteDynamicsWorld;

namespace chiselry::physics {
class RayIndex;
}

namespace chiselry {

class Collider;
class Node;
class RigidBody;

// Bit n is physics layer n.
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

struct RaycastHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};  // unit length, facing the ray's origin
    float distance = 0;    // from the ray's origin to `point`
    Ref<Collider> collider;
    Ref<Node> node;
};

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    [[nodiscard]] Vec3 gravity() const { return gravity_; }
    void SetGravity(Vec3 gravity);

    // Whether bodies on the two layers pass through each other (and through static colliders there).
    // Symmetric; every pair collides until told otherwise. Ray casts choose their layers by their own mask
    // and are not affected.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    [[nodiscard]] bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    // The nearest collider on one of the layers of `layerMask` within maxDistance of the ray's origin.
    [[nodiscard]] std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance, uint32_t layerMask);
    // Every such collider once, at its nearest hit, nearest first. `hits` is cleared first; reusing the same
    // vector keeps the call free of allocation.
    void RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask, std::vector<RaycastHit>& hits);

    // Runs the fixed steps of fixedDeltaTime that dt brings due: pending forces, the Bullet step, bodies
    // written back to their nodes. At most kMaxSubSteps a frame; time beyond that is dropped, so one long
    // frame cannot make every later frame longer.
    void Step(float dt, float fixedDeltaTime);
    static constexpr int kMaxSubSteps = 4;

    static constexpr float kSecondsToSleep = 0.5f;
    // A body all but still (see RigidBody) sleeps after this long: a chip that has come to rest on the floor
    // costs nothing from then on, rather than for the rest of the half second.
    static constexpr float kSecondsStillToSleep = 0.2f;
    // Passes of the contact solver a step (Bullet's default is 10). Chips land on loose heaps a few deep,
    // never stacked towers, and settle alike with fewer.
    static constexpr int kSolverIterations = 5;

    // Rays are cut at this length, so an "infinite" maximum stays a number Bullet can work with.
    static constexpr float kMaxRayLength = 1e5f;

private:
    friend class Collider;
    friend class RigidBody;
    struct Bullet;

    [[nodiscard]] btDiscreteDynamicsWorld& dynamics();
    [[nodiscard]] physics::RayIndex& rays();
    void WakeBodiesTouching(const btCollisionObject& object);
    // Bullet's own objects that rays see, by collision group: a cast into groups without any is left
    // to the ray index alone.
    void CountRayTarget(int group, int change);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddBody(RigidBody& body);
    void RemoveBody(RigidBody& body);
    [[nodiscard]] RigidBody* BodyOn(const Node& node) const;
    [[nodiscard]] static Collider* ColliderOn(const Node& node);
    void Sync(bool forContacts);
    // The static colliders a body entering the world with this group and mask stands inside (not merely
    // touches), noted on the body so that the pair filter keeps it apart from them.
    void FindStartingOverlaps(RigidBody& body, int group, int mask);
    void ForgetStartingOverlaps(const btCollisionObject& object);  // it leaves the world
    [[nodiscard]] static bool PassesThrough(const btCollisionObject& a, const btCollisionObject& b);
    [[nodiscard]] int CollisionMask(int layer) const;  // the groups a layer's objects collide with
    [[nodiscard]] static RaycastHit MakeHit(const btCollisionObject& object, float fraction, Vec3 normal, const Ray& ray,
                                            float length);

    std::unique_ptr<Bullet> bullet_;
    std::vector<Collider*> colliders_;  // registered: active and enabled
    std::vector<RigidBody*> bodies_;
    int rayTargets_[32] = {};
    uint32_t rayTargetGroups_ = 0;  // bit n: rayTargets_[n] > 0
    uint32_t collisionMasks_[32];  // bit m of entry n: layers n and m collide
    Vec3 gravity_{0, -9.81f, 0};
    double accumulator_ = 0;
};

}  // namespace chiselry
