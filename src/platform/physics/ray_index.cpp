#include "platform/physics/ray_index.h"

#include "platform/physics/triangle_shape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace chiselry::physics {
namespace {

Vec3 Apply(const Mat4& m, Vec3 p) { return Vec3(m * Vec4(p, 1)); }

// Whether the segment from + t (to - from), t in [0, 1], meets the box.
bool SegmentMeetsBox(Vec3 from, Vec3 inverseStep, const Bounds& box) {
    float enter = 0, leave = 1;
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(inverseStep[i])) {  // running along the axis
            if (from[i] < box.min[i] || from[i] > box.max[i]) return false;
            continue;
        }
        const float t0 = (box.min[i] - from[i]) * inverseStep[i], t1 = (box.max[i] - from[i]) * inverseStep[i];
        enter = std::max(enter, std::min(t0, t1));
        leave = std::min(leave, std::max(t0, t1));
    }
    return enter <= leave;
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

// The segment from a to b (in the solid's units) against a convex solid: where it enters, or, starting
// inside, where it leaves; the face it crosses there.
bool CrossSolid(const std::vector<Vec4>& faces, Vec3 a, Vec3 b, float within, float& fraction, Vec3& normal) {
    const Vec3 step = b - a;
    float enter = 0, leave = within;
    const Vec4* entered = nullptr;
    const Vec4* left = nullptr;
    for (const Vec4& f : faces) {
        const Vec3 n(f);
        const float distance = glm::dot(n, a) - f.w;  // > 0: in front of the face
        const float along = glm::dot(n, step);
        if (along == 0) {
            if (distance > 0) return false;
            continue;
        }
        const float t = -distance / along;
        if (along < 0) {
            if (t > enter) {
                enter = t;
                entered = &f;
            }
        } else if (t < leave) {
            leave = t;
            left = &f;
        }
        if (enter > leave) return false;
    }
    if (entered) {
        fraction = enter;
        normal = Vec3(*entered);
        return true;
    }
    if (!left) return false;  // inside, and it leaves beyond `within`
    fraction = leave;
    normal = Vec3(*left);
    return true;
}

bool Finite(const Mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r])) return false;
    return true;
}

}  // namespace

void RayIndex::Add(const Node& node, btCollisionObject& object, const std::vector<Vec4>* faces,
                   TriangleShape* triangles, const Bounds& local, int group, int& handle) {
    CHISELRY_ASSERT(faces || triangles, "a ray entry needs something to hit");
    CHISELRY_ASSERT(handle < 0, "a ray entry added twice");
    handle = static_cast<int>(entries_.size());
    Entry& e = entries_.emplace_back();
    e.node = &node;
    e.handle = &handle;
    e.object = &object;
    e.faces = faces;
    e.triangles = triangles;
    e.local = local;
    culls_.push_back({{}, group, nullptr});
    Place(entries_.size() - 1);
}

void RayIndex::Remove(int& handle) {
    if (handle < 0) return;
    const auto at = static_cast<size_t>(handle);
    if (at + 1 != entries_.size()) {
        entries_[at] = entries_.back();
        culls_[at] = culls_.back();
        *entries_[at].handle = handle;
    }
    entries_.pop_back();
    culls_.pop_back();
    handle = -1;
}

// The node's pose in its parent's frame: no world matrix of the node is needed, so a turning parent
// leaves every entry as it is.
void RayIndex::Follow(int handle) {
    const auto at = static_cast<size_t>(handle);
    const Entry& e = entries_[at];
    const Node& n = *e.node;
    if (culls_[at].frame != n.parent() || e.position != n.localPosition() || e.rotation != n.localRotation() ||
        e.scale != n.localScale())
        Place(at);
}

void RayIndex::Place(size_t at) {
    Entry& e = entries_[at];
    Bounds& box = culls_[at].box;
    culls_[at].frame = e.node->parent();
    e.position = e.node->localPosition();
    e.rotation = e.node->localRotation();
    e.scale = e.node->localScale();
    const Mat4 shapeToFrame =
        glm::translate(Mat4(1), e.position) * glm::mat4_cast(e.rotation) * glm::scale(Mat4(1), SafeScale(e.scale));
    e.frameToShape = glm::inverse(shapeToFrame);
    box = {Vec3(std::numeric_limits<float>::max()), Vec3(std::numeric_limits<float>::lowest())};
    for (int i = 0; i < 8; ++i)
        box.Encapsulate(Apply(shapeToFrame, {i & 1 ? e.local.max.x : e.local.min.x, i & 2 ? e.local.max.y : e.local.min.y,
                                               i & 4 ? e.local.max.z : e.local.min.z}));
    // A little room, so rounding in the ray's transforms cannot cull a hit on the box's own faces.
    const Vec3 room = 1e-4f * (box.size() + Vec3(1));
    box.min -= room;
    box.max += room;
}

const RayIndex::FrameRay& RayIndex::RayIn(const Node* frame, Vec3 from, Vec3 to) {
    for (const FrameRay& f : frames_)
        if (f.frame == frame) return f;
    FrameRay& f = frames_.emplace_back();
    f.frame = frame;
    if (!frame) {
        f = {frame, true, from, to, 1.0f / (to - from), glm::mat3(1)};
        return f;
    }
    const Mat4 worldToFrame = glm::inverse(frame->localToWorld());
    f.usable = Finite(worldToFrame);  // a frame shrunk to nothing holds nothing a ray can hit
    f.from = Apply(worldToFrame, from);
    f.to = Apply(worldToFrame, to);
    f.inverseStep = 1.0f / (f.to - f.from);
    f.worldToFrame = glm::mat3(worldToFrame);
    return f;
}

template <class Visit>
void RayIndex::Cast(Vec3 from, Vec3 to, int groups, Visit&& visit) {
    frames_.clear();
    const FrameRay* last = nullptr;  // siblings come in runs
    for (size_t at = 0; at < culls_.size(); ++at) {
        const Cull& cull = culls_[at];
        if (!(cull.group & groups)) continue;
        if (!last || last->frame != cull.frame) last = &RayIn(cull.frame, from, to);
        const FrameRay& ray = *last;
        if (!ray.usable || !SegmentMeetsBox(ray.from, ray.inverseStep, cull.box)) continue;
        Entry& e = entries_[at];
        // In the shape's own units the shape needs no transform: a ray moved by an affine map keeps its
        // fractions, and the normal goes back by the transposed inverse.
        visit(e, Apply(e.frameToShape, ray.from), Apply(e.frameToShape, ray.to), [&](Vec3 shapeNormal) {
            return glm::transpose(ray.worldToFrame) * (glm::transpose(glm::mat3(e.frameToShape)) * shapeNormal);
        });
    }
}

bool RayIndex::HitEntry(const Entry& e, Vec3 from, Vec3 to, float& fraction, Vec3& normal) {
    if (e.faces) return CrossSolid(*e.faces, from, to, fraction, fraction, normal);
    const btTransform rayFrom(btQuaternion::getIdentity(), ToBt(from)), rayTo(btQuaternion::getIdentity(), ToBt(to));
    NearestHit nearest(fraction);
    btCollisionWorld::rayTestSingle(rayFrom, rayTo, e.object, &e.triangles->shape(), btTransform::getIdentity(), nearest);
    if (!nearest.hasHit()) return false;
    fraction = nearest.m_closestHitFraction;
    normal = FromBt(nearest.normal);
    return true;
}

void RayIndex::CastAll(Vec3 from, Vec3 to, int groups, std::vector<Hit>& hits) {
    Cast(from, to, groups, [&](const Entry& e, Vec3 rayFrom, Vec3 rayTo, auto toWorld) {
        float fraction = 1;
        Vec3 normal;
        if (HitEntry(e, rayFrom, rayTo, fraction, normal)) hits.push_back({e.object, fraction, toWorld(normal)});
    });
}

bool RayIndex::CastClosest(Vec3 from, Vec3 to, int groups, Hit& best) {
    bool found = false;
    Cast(from, to, groups, [&](const Entry& e, Vec3 rayFrom, Vec3 rayTo, auto toWorld) {
        float fraction = best.fraction;  // only what is nearer than the best so far
        Vec3 normal;
        if (!HitEntry(e, rayFrom, rayTo, fraction, normal)) return;
        best = {e.object, fraction, toWorld(normal)};
        found = true;
    });
    return found;
}

}  // namespace chiselry::physics
