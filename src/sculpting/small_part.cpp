#include "sculpting/small_part.h"

#include "platform/node.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene.h"
#include "platform/tween.h"

namespace chiselry {

void SmallPart::Start() {
    startTime_ = scene().time();
    lifeSeconds_ = baseTime + scene().random().Value() * diffTime;
}

void SmallPart::Update() {
    if (alive_ && scene().time() - startTime_ > lifeSeconds_) DestNow();
}

void SmallPart::DestNow() {
    if (!alive_) return;
    alive_ = false;
    if (RigidBody* body = Get<RigidBody>()) scene().Destroy(*body);
    if (Collider* collider = Get<Collider>()) scene().Destroy(*collider);  // shrinking, it touches nothing
    scene().tweens().Scale(node(), Vec3(0), 0.3f);
    scene().Destroy(node(), 0.4f);
}

}  // namespace chiselry
