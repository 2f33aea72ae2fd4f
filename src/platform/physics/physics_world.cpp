#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "platform/physics/bullet_heap.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/ray_index.h"
#include "platform/physics/rigid_body.h"

namespace chiselry {
using namespace physics;

namespace {

// Two static colliders never need a pair: we move them, nothing pushes them apart. Without this, a block
// of touching elements would fill the pair cache with pairs that do nothing.
// Nor does a body that passes out of a static collider it entered the world inside.
struct PairFilter final : btOverlapFilterCallback {
    bool (*passesThrough)(const btCollisionObject&, const btCollisionObject&);
    explicit PairFilter(bool (*through)(const btCollisionObject&, const btCollisionObject&)) : passesThrough(through) {}

    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) || !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        const auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
        const auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
        return !(oa->isStaticObject() && ob->isStaticObject()) && !passesThrough(*oa, *ob);
    }
};

struct RawHit {
    const btCollisionObject* object;
    float fraction;
    Vec3 normal;
};

// Every object the ray crosses, once, at its nearest hit. A triangle mesh reports each triangle it is hit
// on, so an object seen before only keeps the nearer hit.
struct AllHitsCallback : btCollisionWorld::RayResultCallback {
    std::vector<RawHit>& hits;
    explicit AllHitsCallback(std::vector<RawHit>& out) : hits(out) {}

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const btVector3 n =
            normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        m_collisionObject = r.m_collisionObject;
        for (RawHit& h : hits)
            if (h.object == r.m_collisionObject) {
                if (r.m_hitFraction < h.fraction) h = {r.m_collisionObject, r.m_hitFraction, FromBt(n)};
                return m_closestHitFraction;
            }
        hits.push_back({r.m_collisionObject, r.m_hitFraction, FromBt(n)});
        return m_closestHitFraction;  // stays 1: keep looking along the whole ray
    }
};

// Rays pick their layers by their own mask alone; the layer collision matrix is about bodies. Objects whose
// rays go to the ray index are left to it.
template <typename Base>
struct LayerMaskRay final : Base {
    using Base::Base;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return (proxy->m_collisionFilterGroup & this->m_collisionFilterMask) != 0 &&
               static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex2() != kRaysElsewhere;
    }
};

// The ray's usable length, or 0 when it can hit nothing.
float RayLength(const Ray& ray, float maxDistance, uint32_t layerMask) {
    if (layerMask == 0 || !(maxDistance > 0)) return 0;
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(ray.origin[i]) || !std::isfinite(ray.direction[i])) return 0;
    return std::min(maxDistance, PhysicsWorld::kMaxRayLength);
}

// Bullet's pools of contact manifolds and collision algorithms, made with the world. Its default of 4,096
// each holds 4 MB; a level's chips and offcut pieces use a few hundred, and past the pool Bullet takes
// from the heap.
btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return info;
}

struct Dispatcher final : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    btManifoldArray manifolds;  // NearCallback's scratch, kept for its capacity
};

// Bullet works out the shapes' distance for every pair the broadphase keeps, and it keeps pairs whose
// widened boxes meet: a chip flying past a chunk of the block or the figure. When the pair's own boxes lie
// apart by more than the distance at which its contacts break, they can touch nowhere and Bullet would only
// drop every contact the pair held: that is done at once instead.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const btBroadphaseProxy& a = *pair.m_pProxy0;
    const btBroadphaseProxy& b = *pair.m_pProxy1;
    btScalar gap = -1;
    for (int i = 0; i < 3; ++i)
        gap = std::max(gap, std::max(a.m_aabbMin[i] - b.m_aabbMax[i], b.m_aabbMin[i] - a.m_aabbMax[i]));
    if (gap > 0) {
        const auto* oa = static_cast<const btCollisionObject*>(a.m_clientObject);
        const auto* ob = static_cast<const btCollisionObject*>(b.m_clientObject);
        btScalar breaking = gContactBreakingThreshold;  // as Bullet gives the pair's manifold
        if (dispatcher.getDispatcherFlags() & btCollisionDispatcher::CD_USE_RELATIVE_CONTACT_BREAKING_THRESHOLD)
            breaking = std::min(oa->getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold),
                                ob->getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold));
        // A contact's two points lie in the two boxes; one no farther apart than this along its normal and
        // across it both would be kept.
        if (gap > btScalar(1.5) * breaking) {
            if (pair.m_algorithm && dispatcher.needsCollision(oa, ob)) {
                btManifoldArray& manifolds = static_cast<Dispatcher&>(dispatcher).manifolds;
                manifolds.resize(0);
                pair.m_algorithm->getAllContactManifolds(manifolds);
                for (int i = 0; i < manifolds.size(); ++i)
                    if (manifolds[i]->getNumContacts() > 0) manifolds[i]->clearManifold();
            }
            return;
        }
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Bullet's world, less two passes over every body each step that our bodies never need.
struct DynamicsWorld final : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // Bullet moves on the predicted pose of sleeping bodies too, though they have no velocity and only
    // their pose counts: with a floor of settled chips, most of them.
    void predictUnconstraintMotion(btScalar seconds) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
            body->applyDamping(seconds);
            body->predictIntegratedTransform(seconds, body->getInterpolationWorldTransform());
        }
    }

    // Predictive contacts are for bodies with continuous collision detection, and ours have none: without
    // one, Bullet would only predict every awake body's pose once more and throw it away.
    void createPredictiveContacts(btScalar seconds) override {
        releasePredictiveContacts();
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
            if (m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() > 0) {
                btDiscreteDynamicsWorld::createPredictiveContacts(seconds);
                return;
            }
    }
};

}  // namespace

struct PhysicsWorld::Bullet {
    PairFilter filter{&PhysicsWorld::PassesThrough};  // first, so it outlives the pair cache that points at it
    btDefaultCollisionConfiguration config{PoolSizes()};
    Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    RayIndex rays;
    std::vector<RawHit> rawHits;  // RaycastAll's scratch, kept for their capacity
    std::vector<RayIndex::Hit> indexHits;
};

PhysicsWorld::PhysicsWorld() : bullet_((UseBulletHeap(), std::make_unique<Bullet>())) {
    std::fill(std::begin(collisionMasks_), std::end(collisionMasks_), kAllLayers);
    bullet_->world.getPairCache()->setOverlapFilterCallback(&bullet_->filter);
    bullet_->dispatcher.setNearCallback(&NearCallback);
    bullet_->world.setForceUpdateAllAabbs(false);  // static colliders are refreshed by Sync when they move
    // A body at rest for half a second sleeps (see RigidBody for how slow is at rest): a floor of settled
    // chips costs nothing until something touches them.
    gDeactivationTime = kSecondsToSleep;
    bullet_->world.getSolverInfo().m_numIterations = kSolverIterations;
    // A moving box is widened ahead of it by half its size, so a flying chip (or an element of the turning
    // block) leaves it and goes back into the tree every few steps rather than every step.
    bullet_->broadphase.setVelocityPrediction(1);
    bullet_->world.setGravity(ToBt(gravity_));
}

PhysicsWorld::~PhysicsWorld() {
    CHISELRY_ASSERT(colliders_.empty() && bodies_.empty(), "the physics world went before its colliders and bodies");
}

btDiscreteDynamicsWorld& PhysicsWorld::dynamics() { return bullet_->world; }

RayIndex& PhysicsWorld::rays() { return bullet_->rays; }

void PhysicsWorld::CountRayTarget(int group, int change) {
    for (int n = 0; n < 32; ++n)
        if (static_cast<uint32_t>(group) & (1u << static_cast<unsigned>(n))) {
            rayTargets_[n] += change;
            CHISELRY_ASSERT(rayTargets_[n] >= 0, "a ray target counted out twice");
            if (rayTargets_[n] > 0)
                rayTargetGroups_ |= 1u << static_cast<unsigned>(n);
            else
                rayTargetGroups_ &= ~(1u << static_cast<unsigned>(n));
        }
}

void PhysicsWorld::WakeBodiesTouching(const btCollisionObject& object) {
    btVector3 lo, hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    const btVector3 room(0.05f, 0.05f, 0.05f);
    lo -= room;
    hi += room;
    for (RigidBody* b : bodies_) {
        if (!b->linked_ || b->flying_ || b->body_->isActive()) continue;
        btVector3 blo, bhi;
        b->body_->getAabb(blo, bhi);
        if (TestAabbAgainstAabb2(lo, hi, blo, bhi)) b->body_->activate(true);
    }
}

void PhysicsWorld::SetGravity(Vec3 gravity) {
    gravity_ = gravity;
    bullet_->world.setGravity(ToBt(gravity));
    for (RigidBody* b : bodies_)
        if (b->linked_) {
            b->ApplyGravity();
            b->body_->activate(true);
        }
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    const auto a = static_cast<uint32_t>(LayerGroup(layerA)), b = static_cast<uint32_t>(LayerGroup(layerB));
    const uint32_t maskA = ignore ? collisionMasks_[layerA] & ~b : collisionMasks_[layerA] | b;
    const uint32_t maskB = ignore ? collisionMasks_[layerB] & ~a : collisionMasks_[layerB] | a;
    if (maskA == collisionMasks_[layerA] && maskB == collisionMasks_[layerB]) return;
    collisionMasks_[layerA] = maskA;
    collisionMasks_[layerB] = maskB;
    // Bullet reads the masks when an object is added, so what is already in the world goes in again.
    for (Collider* c : colliders_) c->Relink();
    for (RigidBody* body : bodies_)
        if (!body->collider_) {
            body->Unlink();
            body->Link();
        }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    return (static_cast<uint32_t>(CollisionMask(layerA)) & static_cast<uint32_t>(LayerGroup(layerB))) == 0;
}

int PhysicsWorld::CollisionMask(int layer) const {
    CHISELRY_ASSERT(layer >= 0 && layer < 32, "physics layers are 0..31");
    return static_cast<int>(collisionMasks_[layer]);
}

// ---------------------------------------------------------------- queries

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask) {
    const float length = RayLength(ray, maxDistance, layerMask);
    if (length <= 0) return std::nullopt;
    Sync(false);
    const Vec3 end = ray.GetPoint(length);
    const btVector3 from = ToBt(ray.origin), to = ToBt(end);
    LayerMaskRay<btCollisionWorld::ClosestRayResultCallback> closest(from, to);
    closest.m_collisionFilterGroup = kAllGroups;
    closest.m_collisionFilterMask = static_cast<int>(layerMask);
    if (layerMask & rayTargetGroups_) bullet_->world.rayTest(from, to, closest);
    RayIndex::Hit nearest{nullptr, closest.hasHit() ? closest.m_closestHitFraction : 1, Vec3(0)};
    if (bullet_->rays.CastClosest(ray.origin, end, static_cast<int>(layerMask), nearest))
        return MakeHit(*nearest.object, nearest.fraction, nearest.normal, ray, length);
    if (!closest.hasHit()) return std::nullopt;
    return MakeHit(*closest.m_collisionObject, closest.m_closestHitFraction, FromBt(closest.m_hitNormalWorld), ray, length);
}

void PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask, std::vector<RaycastHit>& hits) {
    hits.clear();
    const float length = RayLength(ray, maxDistance, layerMask);
    if (length <= 0) return;
    Sync(false);
    const Vec3 end = ray.GetPoint(length);
    const btVector3 from = ToBt(ray.origin), to = ToBt(end);
    std::vector<RawHit>& raw = bullet_->rawHits;
    raw.clear();
    LayerMaskRay<AllHitsCallback> all(raw);
    all.m_collisionFilterGroup = kAllGroups;
    all.m_collisionFilterMask = static_cast<int>(layerMask);
    if (layerMask & rayTargetGroups_) bullet_->world.rayTest(from, to, all);
    std::vector<RayIndex::Hit>& indexed = bullet_->indexHits;
    indexed.clear();
    bullet_->rays.CastAll(ray.origin, end, static_cast<int>(layerMask), indexed);
    for (const RayIndex::Hit& h : indexed) raw.push_back({h.object, h.fraction, h.normal});
    std::sort(raw.begin(), raw.end(), [](const RawHit& a, const RawHit& b) { return a.fraction < b.fraction; });
    for (const RawHit& h : raw) hits.push_back(MakeHit(*h.object, h.fraction, h.normal, ray, length));
}

RaycastHit PhysicsWorld::MakeHit(const btCollisionObject& object, float fraction, Vec3 normal, const Ray& ray, float length) {
    RaycastHit hit;
    hit.distance = fraction * length;
    hit.point = ray.GetPoint(hit.distance);
    const float n = glm::length(normal);
    hit.normal = n > 0 ? normal / n : -ray.direction;
    if (glm::dot(hit.normal, ray.direction) > 0) hit.normal = -hit.normal;
    if (object.getUserIndex() == kBodyTag) {
        auto* body = static_cast<RigidBody*>(object.getUserPointer());
        hit.collider = body->collider_;
        hit.node = &body->node();
    } else {
        auto* collider = static_cast<Collider*>(object.getUserPointer());
        hit.collider = collider;
        hit.node = &collider->node();
    }
    return hit;
}

// ---------------------------------------------------------------- stepping

void PhysicsWorld::Step(float dt, float fixedDeltaTime) {
    if (!(fixedDeltaTime > 0) || !(dt > 0)) return;
    accumulator_ += dt;
    int steps = 0;
    // The tolerance keeps a frame of exactly one step (dt == fixedDeltaTime, or sums of them) from
    // missing it by a rounding error.
    while (accumulator_ + 1e-6 >= fixedDeltaTime && steps < kMaxSubSteps) {
        accumulator_ -= fixedDeltaTime;
        ++steps;
    }
    accumulator_ = std::max(0.0, std::fmod(accumulator_, static_cast<double>(fixedDeltaTime)));
    if (steps == 0 || bodies_.empty()) return;
    Sync(true);
    for (int i = 0; i < steps; ++i) {
        for (RigidBody* b : bodies_) {
            if (b->flying_) {
                b->Fly(fixedDeltaTime);
                continue;
            }
            b->ApplyPendingForce();
            b->DropClearedOverlaps();
        }
        bullet_->world.stepSimulation(fixedDeltaTime, 0);  // no substeps of its own: exactly one step
        for (RigidBody* b : bodies_) b->CountStillness(fixedDeltaTime);
    }
    for (RigidBody* b : bodies_) b->WriteBack();
}

void PhysicsWorld::Sync(bool forContacts) {
    for (Collider* c : colliders_) c->Sync(forContacts);
    for (RigidBody* b : bodies_) b->Sync();
}

void PhysicsWorld::FindStartingOverlaps(RigidBody& body, int group, int mask) {
    struct Inside final : btBroadphaseAabbCallback {
        RigidBody& body;
        const btConvexShape& shape;
        const btTransform& pose;
        int group, mask;
        Inside(RigidBody& b, const btConvexShape& s, const btTransform& p, int g, int m) : body(b), shape(s), pose(p), group(g), mask(m) {}

        bool process(const btBroadphaseProxy* proxy) override {
            if (body.startingOverlapCount_ == RigidBody::kMaxStartingOverlaps) return false;
            const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (!other->isStaticObject() || !(proxy->m_collisionFilterGroup & mask) || !(group & proxy->m_collisionFilterMask))
                return true;
            // Convex only: inside a compound (a figure of many parts) the body stays against the others.
            if (!other->getCollisionShape()->isConvex()) return true;
            btGjkEpaSolver2::sResults result;
            const btTransform& at = other->getWorldTransform();
            btGjkEpaSolver2::Distance(&shape, pose, static_cast<const btConvexShape*>(other->getCollisionShape()), at,
                                      at.getOrigin() - pose.getOrigin(), result);
            if (result.status == btGjkEpaSolver2::sResults::Penetrating)
                body.startingOverlaps_[body.startingOverlapCount_++] = other;
            return true;
        }
    };
    const btRigidBody& b = *body.body_;
    const btCollisionShape* shape = b.getCollisionShape();
    if (!shape->isConvex()) return;
    btVector3 lo, hi;
    shape->getAabb(b.getWorldTransform(), lo, hi);
    Inside inside(body, *static_cast<const btConvexShape*>(shape), b.getWorldTransform(), group, mask);
    bullet_->broadphase.aabbTest(lo, hi, inside);
}

void PhysicsWorld::ForgetStartingOverlaps(const btCollisionObject& object) {
    for (RigidBody* b : bodies_) b->ForgetOverlap(object);
}

bool PhysicsWorld::PassesThrough(const btCollisionObject& a, const btCollisionObject& b) {
    auto through = [](const btCollisionObject& body, const btCollisionObject& other) {
        return body.getUserIndex() == kBodyTag && static_cast<const RigidBody*>(body.getUserPointer())->StartedInside(other);
    };
    return through(a, b) || through(b, a);
}

// ---------------------------------------------------------------- membership

void PhysicsWorld::AddCollider(Collider& collider) {
    colliders_.push_back(&collider);
    if (RigidBody* body = BodyOn(collider.node()); body && !body->collider_) {
        body->Unlink();
        body->collider_ = &collider;
        collider.body_ = body;
    }
    collider.Relink();
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    colliders_.erase(std::find(colliders_.begin(), colliders_.end(), &collider));
    collider.Unlink();
    if (RigidBody* body = collider.body_) {
        collider.body_ = nullptr;
        body->collider_ = nullptr;
        body->Link();  // on with its own small box
    }
}

void PhysicsWorld::AddBody(RigidBody& body) {
    bodies_.push_back(&body);
    if (Collider* collider = ColliderOn(body.node()); collider && !collider->body_) {
        collider->Unlink();
        collider->body_ = &body;
        body.collider_ = collider;
    }
    body.Link();
}

void PhysicsWorld::RemoveBody(RigidBody& body) {
    bodies_.erase(std::find(bodies_.begin(), bodies_.end(), &body));
    body.Unlink();
    if (Collider* collider = body.collider_) {
        body.collider_ = nullptr;
        collider->body_ = nullptr;
        collider->Relink();  // static again, where the body left the node
    }
}

RigidBody* PhysicsWorld::BodyOn(const Node& node) const {
    for (RigidBody* b : bodies_)
        if (&b->node() == &node) return b;
    return nullptr;
}

Collider* PhysicsWorld::ColliderOn(const Node& node) {
    for (const auto& c : node.components())
        if (auto* collider = dynamic_cast<Collider*>(c.get()); collider && collider->world_) return collider;
    return nullptr;
}

}  // namespace chiselry
