#pragma once
// The exact triangle shapes that rays see, kept apart from Bullet's world (where their colliders stand
// with convex shapes for contacts). Each entry lives in its node's parent's frame: while a parent turns
// (the turntable with its block), the entries stay where they are and a cast moves the ray into that
// frame once, instead of moving every shape. Only the physics .cpp files include this.

#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/mesh.h"
#include "platform/physics/bullet_math.h"

namespace chiselry::physics {

class TriangleShape;

class RayIndex {
public:
    // A convex solid's face planes (n, d), or else a triangle shape, in node-local units at scale 1; `local`
    // its box there. `handle` is the caller's: it names the entry and follows it when others leave; -1 when
    // out. Hits report `object`.
    void Add(const Node& node, btCollisionObject& object, const std::vector<Vec4>* faces, TriangleShape* triangles,
             const Bounds& local, int group, int& handle);
    void Remove(int& handle);
    // Takes the node's pose in its parent again if it changed; cheap when not. Before every cast.
    void Follow(int handle);

    struct Hit {
        btCollisionObject* object;
        float fraction;  // along from..to
        Vec3 normal;     // world space, not normalised
    };
    // The nearest hit of every entry on one of `groups`, appended to `hits`.
    void CastAll(Vec3 from, Vec3 to, int groups, std::vector<Hit>& hits);
    // The nearest hit of all, if nearer than `fraction`.
    [[nodiscard]] bool CastClosest(Vec3 from, Vec3 to, int groups, Hit& nearest);

private:
    // What every cast reads of every entry, packed: the rest is read for the few the ray meets.
    struct Cull {
        Bounds box;  // in the frame
        int group;
        const Node* frame;  // the node's parent then; nullptr: the world
    };
    struct Entry {
        const Node* node;
        int* handle;
        btCollisionObject* object;
        const std::vector<Vec4>* faces;
        TriangleShape* triangles;  // its tree built when a ray first gets this far
        Bounds local;
        // The node's pose in its frame when this was computed.
        Vec3 position;
        Quat rotation;
        Vec3 scale;
        Mat4 frameToShape;
    };
    struct FrameRay {
        const Node* frame;
        bool usable;
        Vec3 from, to;  // in the frame
        Vec3 inverseStep;  // 1 / (to - from), per axis
        glm::mat3 worldToFrame;
    };
    template <class Visit>
    void Cast(Vec3 from, Vec3 to, int groups, Visit&& visit);
    void Place(size_t at);
    // The entry's nearest hit on the segment from..to in its shape's units, if nearer than `fraction`.
    [[nodiscard]] static bool HitEntry(const Entry& e, Vec3 from, Vec3 to, float& fraction, Vec3& normal);
    [[nodiscard]] const FrameRay& RayIn(const Node* frame, Vec3 from, Vec3 to);

    std::vector<Cull> culls_;
    std::vector<Entry> entries_;  // by the same index
    std::vector<FrameRay> frames_;  // of the current cast
};

}  // namespace chiselry::physics
