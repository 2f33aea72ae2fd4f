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

class RayIndex {
public:
    // `shape` is in node-local units at scale 1; `local` its box there. `handle` is the caller's: it names
    // the entry and follows it when others leave; -1 when out.
    void Add(const Node& node, btCollisionObject& object, const btCollisionShape& shape, const Bounds& local, int group,
             int& handle);
    void Remove(int& handle);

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
    struct Entry {
        const Node* node;
        int* handle;
        const Node* frame;  // the node's parent then; nullptr: the world
        btCollisionObject* object;
        const btCollisionShape* shape;
        Bounds local;
        int group;
        // The node's pose in its frame when this was computed.
        Vec3 position;
        Quat rotation;
        Vec3 scale;
        Mat4 frameToShape;
        Bounds box;  // in the frame
    };
    struct FrameRay {
        const Node* frame;
        bool usable;
        Vec3 from, to;    // in the frame
        glm::mat3 worldToFrame;
    };
    template <class Visit>
    void Cast(Vec3 from, Vec3 to, int groups, Visit&& visit);
    static void Place(Entry& e);
    [[nodiscard]] const FrameRay& RayIn(const Node* frame, Vec3 from, Vec3 to);

    std::vector<Entry> entries_;
    std::vector<FrameRay> frames_;  // of the current cast
};

}  // namespace chiselry::physics
