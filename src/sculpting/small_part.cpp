/*
 * Times a chip's flight and its vanishing. Begin draws the life, Update watches the clock, and
 * DestNow starts the shrinking, either from Update or from a caller. A chip with a kind_ is then
 * handed back by Update at goneAt_, while one without is left to a delayed Destroy.
 */
#include "sculpting/small_part.h"

#include "platform/node.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "sculpting/chip_pool.h"

namespace chiselry {
namespace {
constexpr float kShrinkSeconds = 0.3f;
// Longer than the shrink, so the scale tween is over before the node is pooled or destroyed.
constexpr float kGoneSeconds = 0.4f;
}  // namespace

void SmallPart::Start() { Begin(); }

void SmallPart::Begin() {
    startTime_ = scene().time();
    // With the defaults, a draw of 0.5 gives 5 + 0.5 * 3 = 6.5 seconds.
    lifeSeconds_ = baseTime + scene().random().Value() * diffTime;
}

void SmallPart::Relaunch() {
    alive_ = true;
    relaunched_ = true;
}

void SmallPart::Update() {
    // Must precede the life check: startTime_ still belongs to the previous flight, and the chip
    // could expire on its first frame.
    if (relaunched_) {
        relaunched_ = false;
        Begin();
    }
    if (alive_ && scene().time() - startTime_ > lifeSeconds_) DestNow();
    if (!alive_ && kind_ && scene().time() >= goneAt_) {
        if (pool_)
            pool_->PutBack(node(), kind_);
        else
            scene().Destroy(node());  // the pool went with its model
    }
}

void SmallPart::DestNow() {
    // Without this a second call would restart the shrink and push goneAt_ further back.
    if (!alive_) return;
    alive_ = false;
    scene().tweens().Scale(node(), Vec3(0), kShrinkSeconds);
    if (kind_) {
        // Pooled: switched off, not removed, so the chip flies again as it was made.
        if (RigidBody* body = Get<RigidBody>()) body->SetEnabled(false);
        if (Collider* collider = Get<Collider>()) collider->SetEnabled(false);  // shrinking, it touches nothing
        goneAt_ = scene().time() + kGoneSeconds;
        return;
    }
    if (RigidBody* body = Get<RigidBody>()) scene().Destroy(*body);
    if (Collider* collider = Get<Collider>()) scene().Destroy(*collider);
    scene().Destroy(node(), kGoneSeconds);
}

}  // namespace chiselry
