#include "platform/physics/ray_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace chiselry::physics {
namespace {

Vec3 Apply(const Mat4& m, Vec3 p) { return Vec3(m * Vec4(p, 1)); }

// Whether the segment from + t (to - from), t in [0, 1], meets the box.
bool SegmentMeetsBox(Vec3 from, Vec3 to, const Bounds& box) {
    float enter = 0, leave = 1;
    const Vec3 d = to - from;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) {
            if (from[i] < box.min[i] || from[i] > box.max[i]) return false;
            continue;
        }
        const float inv = 1 / d[i];
        float t0 = (box.min[i] - from[i]) * inv, t1 = (box.max[i] - from[i]) * inv;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

// The nearest hit only. The shape stands at the identity, so its local normals are the ones we want.
struct NearestHit final : btCollisionWorld::RayResultCallback {
    btVector3 normal{0, 0, 0};
    explicit NearestHit(btScalar within) { m_closestHitFraction = within; }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
        if (r.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            normal = r.m_hitNormalLocal;
        }
        return m_closestHitFraction;
    }
};

bool Finite(const Mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r])) return false;
    return true;
}

}  // namespace

void RayIndex::Add(const Node& node, btCollisionObject& object, const btCollisionShape& shape, const Bounds& local, int group,
                   int& handle) {
    CHISELRY_ASSERT(handle < 0, "a ray entry added twice");
    handle = static_cast<int>(entries_.size());
    Entry& e = entries_.emplace_back();
    e.node = &node;
    e.handle = &handle;
    e.object = &object;
    e.shape = &shape;
    e.local = local;
    e.group = group;
    Place(e);
}

void RayIndex::Remove(int& handle) {
    if (handle < 0) return;
    const auto at = static_cast<size_t>(handle);
    if (at + 1 != entries_.size()) {
        entries_[at] = entries_.back();
        *entries_[at].handle = handle;
    }
    entries_.pop_back();
    handle = -1;
}

// The node's pose in its parent's frame: no world matrix of the node is needed, so a turning parent
// leaves every entry as it is.
void RayIndex::Place(Entry& e) {
    e.frame = e.node->parent();
    e.position = e.node->localPosition();
    e.rotation = e.node->localRotation();
    e.scale = e.node->localScale();
    const Mat4 shapeToFrame =
        glm::translate(Mat4(1), e.position) * glm::mat4_cast(e.rotation) * glm::scale(Mat4(1), SafeScale(e.scale));
    e.frameToShape = glm::inverse(shapeToFrame);
    e.box = {Vec3(std::numeric_limits<float>::max()), Vec3(std::numeric_limits<float>::lowest())};
    for (int i = 0; i < 8; ++i)
        e.box.Encapsulate(Apply(shapeToFrame, {i & 1 ? e.local.max.x : e.local.min.x, i & 2 ? e.local.max.y : e.local.min.y,
                                               i & 4 ? e.local.max.z : e.local.min.z}));
    // A little room, so rounding in the ray's transforms cannot cull a hit on the box's own faces.
    const Vec3 room = 1e-4f * (e.box.size() + Vec3(1));
    e.box.min -= room;
    e.box.max += room;
}

const RayIndex::FrameRay& RayIndex::RayIn(const Node* frame, Vec3 from, Vec3 to) {
    for (const FrameRay& f : frames_)
        if (f.frame == frame) return f;
    FrameRay& f = frames_.emplace_back();
    f.frame = frame;
    if (!frame) {
        f = {frame, true, from, to, glm::mat3(1)};
        return f;
    }
    const Mat4 worldToFrame = glm::inverse(frame->localToWorld());
    f.usable = Finite(worldToFrame);  // a frame shrunk to nothing holds nothing a ray can hit
    f.from = Apply(worldToFrame, from);
    f.to = Apply(worldToFrame, to);
    f.worldToFrame = glm::mat3(worldToFrame);
    return f;
}

template <class Visit>
void RayIndex::Cast(Vec3 from, Vec3 to, int groups, Visit&& visit) {
    frames_.clear();
    for (Entry& e : entries_) {
        if (!(e.group & groups)) continue;
        if (e.frame != e.node->parent() || e.position != e.node->localPosition() || e.rotation != e.node->localRotation() ||
            e.scale != e.node->localScale())
            Place(e);
        const FrameRay& ray = RayIn(e.frame, from, to);
        if (!ray.usable || !SegmentMeetsBox(ray.from, ray.to, e.box)) continue;
        // In the shape's own units the shape needs no transform: a ray moved by an affine map keeps its
        // fractions, and the normal goes back by the transposed inverse.
        const btTransform rayFrom(btQuaternion::getIdentity(), ToBt(Apply(e.frameToShape, ray.from)));
        const btTransform rayTo(btQuaternion::getIdentity(), ToBt(Apply(e.frameToShape, ray.to)));
        visit(e, rayFrom, rayTo, [&](const btVector3& shapeNormal) {
            return glm::transpose(ray.worldToFrame) * (glm::transpose(glm::mat3(e.frameToShape)) * FromBt(shapeNormal));
        });
    }
}

void RayIndex::CastAll(Vec3 from, Vec3 to, int groups, std::vector<Hit>& hits) {
    Cast(from, to, groups, [&](Entry& e, const btTransform& rayFrom, const btTransform& rayTo, auto toWorld) {
        NearestHit nearest(1);
        btCollisionWorld::rayTestSingle(rayFrom, rayTo, e.object, e.shape, btTransform::getIdentity(), nearest);
        if (nearest.hasHit()) hits.push_back({e.object, nearest.m_closestHitFraction, toWorld(nearest.normal)});
    });
}

bool RayIndex::CastClosest(Vec3 from, Vec3 to, int groups, Hit& best) {
    bool found = false;
    Cast(from, to, groups, [&](Entry& e, const btTransform& rayFrom, const btTransform& rayTo, auto toWorld) {
        NearestHit nearest(best.fraction);  // only what is nearer than the best so far
        btCollisionWorld::rayTestSingle(rayFrom, rayTo, e.object, e.shape, btTransform::getIdentity(), nearest);
        if (!nearest.hasHit()) return;
        best = {e.object, nearest.m_closestHitFraction, toWorld(nearest.normal)};
        found = true;
    });
    return found;
}

}  // namespace chiselry::physics
