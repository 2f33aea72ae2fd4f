#pragma once
// A collider puts a shape of its node into the scene's physics world and keeps it where the node is, scaled
// by the node's lossy scale, in collision group bit `node.layer`. Disabled, or on an inactive node, it is
// out of the world. While a RigidBody on the same node carries it, it moves with that body instead of
// standing as a static collider.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/mesh.h"

class btCollisionObject;
class btCollisionShape;

namespace chiselry::physics {
class TriangleShape;
}

namespace chiselry {

class PhysicsWorld;
class RigidBody;

class Collider : public Component {
public:
    ~Collider() override;

    // The collider's axis-aligned box in world space, under the node's current pose.
    [[nodiscard]] virtual Bounds bounds() const = 0;
    // The body that carries this collider, or none.
    [[nodiscard]] RigidBody* attachedRigidBody() const { return body_; }

protected:
    Collider();
    void OnEnable() override;
    void OnDisable() override;

    // What a kind of collider provides. Shapes are built in node-local units; ApplyScale scales them.
    [[nodiscard]] virtual bool IsStale() const = 0;  // the shape's source changed since Rebuild
    virtual void Rebuild() = 0;
    [[nodiscard]] virtual btCollisionShape* staticShape() = 0;  // nullptr: nothing to collide with
    [[nodiscard]] virtual btCollisionShape* bodyShape() = 0;    // convex, for a body; nullptr as above
    virtual void ApplyScale(Vec3 scale) = 0;  // in place: Bullet keeps the shape
    // What rays see instead of the static shape, in node-local units at scale 1: a convex solid's face
    // planes, or else its triangles; and its box there. Neither: rays see the static shape.
    struct RayShape {
        const std::vector<Vec4>* faces = nullptr;
        physics::TriangleShape* triangles = nullptr;
        Bounds box;
    };
    [[nodiscard]] virtual RayShape rayShape() const { return {}; }
    [[nodiscard]] virtual Vec3 shapeCenter() const { return Vec3(0); }  // node-local
    [[nodiscard]] Vec3 shapeScale() const { return scale_; }

private:
    friend class PhysicsWorld;
    friend class RigidBody;
    // Follow the node; cheap when nothing changed. For rays alone, a shape in the ray index is left to it.
    void Sync(bool forContacts);
    void Relink();  // rebuild what is stale and put the shape back into the world, static or on the body
    void Unlink();
    void Link();

    PhysicsWorld* world_ = nullptr;  // set while registered
    std::unique_ptr<btCollisionObject> object_;
    bool inWorld_ = false;  // as a static collider
    int group_ = 0;
    uint64_t poseVersion_ = 0;
    Vec3 scale_{1, 1, 1};
    RigidBody* body_ = nullptr;
    int rayHandle_ = -1;    // in the world's ray index
    int rayTargetGroup_ = 0;  // counted with the world as a ray target
};

}  // namespace chiselry
