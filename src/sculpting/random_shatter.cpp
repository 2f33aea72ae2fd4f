#include "sculpting/random_shatter.h"

#include <string>

#include "platform/log.h"
#include "platform/node.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene.h"
#include "platform/slice/slice_node.h"
#include "progress/value_text.h"

namespace chiselry {
namespace {

constexpr int kCuts = 31;
constexpr float kSpinSpeed = 120;  // radians per second, at most
constexpr float kFirstMinSpeed = 5, kFirstMaxSpeed = 15;
constexpr float kLaterMinSpeed = 4, kLaterMaxSpeed = 8;

// A piece standing exactly on the gathering point has no direction to fly in: it stays, rather than
// getting a NaN velocity that would poison the physics world.
Vec3 Direction(Vec3 v) {
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : Vec3(0);
}

}  // namespace

void RandomShatter::Shatter() {
    for (int i = 0; i < kCuts; ++i) CutOnce();
}

void RandomShatter::CutOnce() {
    if (prevShatters.empty())
        FirstShatter();
    else
        ShatterPiece();
}

std::vector<Node*> RandomShatter::ShatterObject(Node& obj, const MaterialRef& material) {
    return SliceNode(slicer_, obj, GetRandomPlane(), material, UvRegion{{0, 0}, {1, 1}});
}

SlicePlane RandomShatter::GetRandomPlane() { return {Vec3(0), Direction(scene().random().InsideUnitSphere())}; }

void RandomShatter::FirstShatter() {
    Log::Info("Rand shut" + FloatToText(scene().time()));
    const std::vector<Node*> pieces = ShatterObject(*objectToShatter, crossSectionMaterial);
    Log::Info("shats len : " + std::to_string(pieces.size()) + " " + FloatToText(scene().time()));
    if (!pieces.empty()) {
        Log::Info("In if " + FloatToText(scene().time()));
        objectToShatter->SetActive(false);
        Random& random = scene().random();
        for (Node* piece : pieces) {
            RigidBody& body = piece->Add<RigidBody>();
            const Vec3 direction = random.InsideUnitSphere();
            const float speed = random.Range(kFirstMinSpeed, kFirstMaxSpeed);
            body.SetVelocity(direction * speed);
            body.SetAngularVelocity(random.InsideUnitSphere() * kSpinSpeed);
            scene().Destroy(*piece, destroyDelay_);
            prevShatters.emplace_back(piece);
        }
    }
    Log::Info("Returning " + FloatToText(scene().time()));
}

void RandomShatter::ShatterPiece() {
    Random& random = scene().random();
    // Never the newest piece while there are two or more.
    const int k = random.Range(0, static_cast<int>(prevShatters.size()) - 1);
    // A piece of the first cut is gone once its life is over; picking it cuts nothing, as a missed plane.
    const Ref<Node> chosen = prevShatters[static_cast<size_t>(k)];
    if (!chosen) return;
    const std::vector<Node*> pieces = ShatterObject(*chosen, crossSectionMaterial);
    if (pieces.empty()) return;
    chosen->SetActive(false);
    const Vec3 gather = node().position();
    for (Node* piece : pieces) {
        RigidBody& body = piece->Add<RigidBody>();
        const Vec3 direction = Direction(gather - piece->position());
        const float speed = random.Range(kLaterMinSpeed, kLaterMaxSpeed);
        body.SetVelocity(direction * speed);
        body.SetAngularVelocity(random.InsideUnitSphere() * kSpinSpeed);
        prevShatters.emplace_back(piece);
    }
}

}  // namespace chiselry
