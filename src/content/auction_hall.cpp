/*
 * Builds the hall from boxes and capsules under one node and returns references to the places,
 * bidders and effects the auction needs. The room is laid out from a few constants for walls,
 * podium and rows, with box centres worked out from them so that faces meet. Each bidder gets its
 * own animator, shared by the arm that waves and the person component. The order in which bidders
 * are added is part of the result, since it follows the order of the price bubbles.
 */
#include "content/auction_hall.h"

#include <array>
#include <string>

#include "auction/animated_person.h"
#include "content/scene_props.h"
#include "content/waving_arm.h"
#include "platform/animator.h"
#include "platform/node.h"
#include "platform/particle_system.h"

namespace chiselry {
namespace {

constexpr float kBackWallZ = 9.5f;
constexpr float kSideWallX = 8;
constexpr float kFrontZ = -17;
constexpr float kWallHeight = 13;

// The podium's top carries the turntable; the model is scaled down a little to leave the bidders in view.
constexpr float kPodiumHeight = 0.9f;
constexpr float kModelScale = 0.8f;
constexpr float kTurntableOverRoot = 1.2f;  // the model's turntable stands this high over its root

// Where the bidders stand, fitted to the bubbles over them (see the interface's auction screen) as seen
// from kAuctionCam: the gallery row on its riser, the floor row in front of it.
constexpr float kGalleryZ = 6.2f;
constexpr float kGalleryHeight = 2.0f;
constexpr std::array<float, 4> kGalleryX{-3.87f, -1.29f, 1.29f, 3.87f};
constexpr float kFloorRowZ = 3.9f;
// Spaced 2.32 apart against the gallery's 2.58: this row is nearer the camera, so the same step on
// screen takes less width in the hall.
constexpr std::array<float, 4> kFloorRowX{-3.48f, -1.16f, 1.16f, 3.48f};

constexpr Vec3 kAuctionCam{0, 6.5f, -8};
constexpr Vec3 kAuctionCamEuler{20, 0, 0};
constexpr Vec3 kEntranceCam{0, 9, -14};
constexpr Vec3 kEntranceCamEuler{24, 0, 0};

struct Look {
    Color coat;
    Color skin;
};
// One look for each bidder: the gallery row takes 0 to 3 and the floor row 4 to 7. A further place
// in a row needs a further look, or the index runs past the end.
constexpr std::array<Look, 8> kLooks{{
    {{0.22f, 0.30f, 0.52f, 1}, {0.96f, 0.80f, 0.66f, 1}},
    {{0.58f, 0.20f, 0.22f, 1}, {0.80f, 0.60f, 0.45f, 1}},
    {{0.25f, 0.45f, 0.32f, 1}, {0.58f, 0.40f, 0.28f, 1}},
    {{0.46f, 0.34f, 0.56f, 1}, {0.94f, 0.76f, 0.62f, 1}},
    {{0.75f, 0.55f, 0.22f, 1}, {0.70f, 0.50f, 0.36f, 1}},
    {{0.20f, 0.20f, 0.24f, 1}, {0.96f, 0.82f, 0.70f, 1}},
    {{0.30f, 0.55f, 0.62f, 1}, {0.48f, 0.32f, 0.22f, 1}},
    {{0.66f, 0.36f, 0.50f, 1}, {0.88f, 0.70f, 0.56f, 1}},
}};

// Feet at the node, facing -z (the viewer).
AnimatedPerson& Bidder(Node& hall, const std::string& name, Vec3 feet, const Look& look, const MaterialRef& trousers) {
    Node& figure = AddPlace(hall, name, feet, {0, 180, 0});
    const MaterialRef coat = Paint(name + " coat", look.coat, 0.15f);
    const MaterialRef skin = Paint(name + " skin", look.skin, 0.25f);
    // A leg 0.75 long centred at 0.375 puts the foot at the figure's origin, so `feet` is the
    // ground point.
    for (const float x : {-0.1f, 0.1f}) AddCapsule(figure, "Leg", 0.09f, 0.75f, {x, 0.375f, 0}, trousers);
    AddCapsule(figure, "Body", 0.24f, 0.75f, {0, 1.0f, 0}, coat);
    AddCapsule(figure, "Head", 0.16f, 0.32f, {0, 1.48f, 0}, skin);
    // The figure's own right, which faces the viewer's left.
    Node& arm = AddPlace(figure, std::string(kWavingArm), {0.3f, 1.25f, 0});
    // Hung below the arm's node, which sits at the shoulder, so turning that node swings sleeve
    // and hand together.
    AddCapsule(arm, "Sleeve", 0.07f, 0.6f, {0, -0.26f, 0}, coat);
    AddCapsule(arm, "Hand", 0.065f, 0.13f, {0, -0.58f, 0}, skin);
    Node& other = AddPlace(figure, "LeftArm", {-0.3f, 1.25f, 0});
    AddCapsule(other, "Sleeve", 0.07f, 0.6f, {0, -0.26f, 0}, coat);

    auto& animator = figure.Add<Animator>();
    animator.AddBool("wave");
    arm.Add<WavingArm>().animator = &animator;
    auto& person = figure.Add<AnimatedPerson>();
    person.animator = &animator;
    return person;
}

ParticleSystem& Confetti(Node& hall) {
    return AddConfettiBurst(hall, "ConfettiAuction", {0, 4.8f, 0.5f}, 5, {1.0f, 0.86f, 0.35f, 1});
}

// Coins spout from the podium's front towards the viewer until the engine stops them.
ParticleSystem& Coins(Node& hall) {
    auto& p = AddPlace(hall, "Coins", {0, kPodiumHeight + 0.3f, -1.0f}, {-60, 180, 0}).Add<ParticleSystem>();
    p.looping = true;
    p.emissionRate = 45;
    p.startSpeed = 7;
    p.startLifetime = 1.5f;
    p.startSize = 0.2f;
    p.gravityModifier = 1.2f;
    p.coneAngle = 25;
    p.startColor = {1.0f, 0.78f, 0.15f, 1};
    return p;
}

}  // namespace

AuctionHall BuildAuctionHall(Node& parent) {
    Node& hall = AddPlace(parent, "Hall", Vec3(0));
    const MaterialRef carpet = Paint("carpet", {0.50f, 0.14f, 0.13f, 1}, 0.05f);
    const MaterialRef wall = Paint("hall wall", {0.42f, 0.20f, 0.17f, 1}, 0.1f);
    const MaterialRef panel = Paint("hall panel", {0.36f, 0.22f, 0.14f, 1}, 0.3f);
    const MaterialRef gold = Paint("gilt", {0.86f, 0.68f, 0.30f, 1}, 0.7f);
    const MaterialRef marble = Paint("podium", {0.90f, 0.87f, 0.80f, 1}, 0.6f);
    const MaterialRef trousers = Paint("trousers", {0.18f, 0.17f, 0.20f, 1});
    const std::array<MaterialRef, 2> canvases{Paint("landscape", {0.45f, 0.62f, 0.70f, 1}), Paint("still life", {0.72f, 0.56f, 0.30f, 1})};

    // The floor runs from z -17 to 9.5: 26.5 deep, centred at -3.75. Wall centres are pushed out
    // by half their 0.3 thickness so that the inner faces stand on the limits.
    const float depth = kBackWallZ - kFrontZ;
    AddBox(hall, "Floor", {2 * kSideWallX, 0.2f, depth}, {0, -0.1f, kFrontZ + 0.5f * depth}, carpet);
    AddBox(hall, "BackWall", {2 * kSideWallX, kWallHeight, 0.3f}, {0, 0.5f * kWallHeight, kBackWallZ + 0.15f}, wall);
    for (const float side : {-1.0f, 1.0f})
        AddBox(hall, side < 0 ? "LeftWall" : "RightWall", {0.3f, kWallHeight, depth},
               {side * (kSideWallX + 0.15f), 0.5f * kWallHeight, kFrontZ + 0.5f * depth}, wall);
    AddBox(hall, "Panelling", {2 * kSideWallX, 1.2f, 0.1f}, {0, 0.6f, kBackWallZ - 0.05f}, panel);
    for (int i = 0; i < 2; ++i) {
        const float x = i == 0 ? -3.6f : 3.6f;
        Node& frame = AddBox(hall, "Painting" + std::to_string(i), {2.6f, 1.9f, 0.1f}, {x, 7.4f, kBackWallZ - 0.06f}, gold);
        // The frame's front face is at z 9.39; the canvas, centred 0.06 nearer the viewer than the
        // frame, reaches 9.36 and so shows 0.03 in front of it.
        AddBox(frame, "Canvas", {2.2f, 1.5f, 0.04f}, {0, 0, -0.06f}, canvases[static_cast<size_t>(i)]);
    }

    // The gallery: a riser across the hall with a gilt edge.
    const float riserDepth = 2.0f;
    // The riser reaches from z 5.2 to 7.2 and its top is at the gallery bidders' feet; the floor
    // row stands 1.3 in front of it.
    AddBox(hall, "Gallery", {11, kGalleryHeight, riserDepth}, {0, 0.5f * kGalleryHeight, kGalleryZ}, panel);
    AddBox(hall, "GalleryEdge", {11, 0.1f, 0.12f}, {0, kGalleryHeight - 0.05f, kGalleryZ - 0.5f * riserDepth}, gold);

    Node& podium = AddBox(hall, "Podium", {2.4f, kPodiumHeight - 0.1f, 2.4f}, {0, 0.5f * (kPodiumHeight - 0.1f), 0}, marble);
    // The body is 0.8 high and centred at 0.4; the slab's centre lies 0.45 above that, so it fills
    // 0.8 to 0.9 and ends at kPodiumHeight.
    AddBox(podium, "Top", {2.6f, 0.1f, 2.6f}, {0, 0.5f * kPodiumHeight, 0}, gold);

    AuctionHall out;
    // The height comes to 0.9 - 1.2 * 0.8 = -0.06: the root sinks just under the floor so that the
    // scaled turntable sits level with the podium's top. A change of scale moves this with it.
    Node& spot = AddPlace(hall, "NewModelPos", {0, kPodiumHeight - kTurntableOverRoot * kModelScale, 0});
    spot.SetLocalScale(Vec3(kModelScale));
    out.newModelPos = &spot;
    out.auctionCamPos = &AddPlace(hall, "AuctionCamPos", kAuctionCam, kAuctionCamEuler);
    out.initialCamPos = &AddPlace(hall, "InitialCamPos", kEntranceCam, kEntranceCamEuler);

    for (size_t i = 0; i < kGalleryX.size(); ++i)
        out.bidders.emplace_back(&Bidder(hall, "Bidder" + std::to_string(i), {kGalleryX[i], kGalleryHeight, kGalleryZ}, kLooks[i], trousers));
    for (size_t i = 0; i < kFloorRowX.size(); ++i)
        out.bidders.emplace_back(
            &Bidder(hall, "Bidder" + std::to_string(i + kGalleryX.size()), {kFloorRowX[i], 0, kFloorRowZ}, kLooks[i + kGalleryX.size()], trousers));
    out.confetti = &Confetti(hall);
    out.coins = &Coins(hall);
    return out;
}

}  // namespace chiselry
