#include "app/autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "auction/auction_gameplay.h"
#include "auction/auction_screen.h"
#include "auction/price_bubble.h"
#include "colouring/brush.h"
#include "colouring/painting_gameplay.h"
#include "colouring/spray.h"
#include "colouring/spraying_gameplay.h"
#include "game/game_engine.h"
#include "platform/button.h"
#include "platform/camera.h"
#include "platform/mesh.h"
#include "platform/node.h"
#include "platform/physics/mesh_collider.h"
#include "platform/rect_transform.h"
#include "platform/scene.h"
#include "screens/gui_controller.h"
#include "sculpting/chisel.h"
#include "level/paint_step.h"
#include "level/painted_part.h"
#include "level/sculpture_model.h"
#include "sculpting/sculpting_gameplay.h"
#include "sculpting/single_element.h"
#include "ui/ui_button.h"

namespace chiselry {
namespace {

constexpr uint32_t kTouchMask = 1u << 8;  // the touch surface, as every phase's pointer rays see it
constexpr float kRayLength = 100;
constexpr double kTapPause = 1.0;      // seconds between taps: buttons press in before they act
constexpr float kLastCallSeconds = 3;  // bid before the countdown is this close to its end
// The can sweeps over the piece's height and a little past its sides.
constexpr Vec2 kSprayReach{1.3f, 1.9f};
constexpr float kSprayMiddle = 3.4f;
constexpr float kStrokeSpacing = 1.2f;  // brush radii between the points the brush visits
constexpr int kFramesPerStroke = 20;    // a point the brush cannot reach is given up after this

// The centroid of the element mesh's largest triangle, in the element's own frame; the centre of its
// collider's bounds when it has no mesh.
Vec3 SurfacePoint(const SingleElement& element) {
    const MeshRenderer* renderer = element.Get<MeshRenderer>();
    if (renderer && renderer->mesh) {
        const Mesh& mesh = *renderer->mesh;
        float best = -1;
        Vec3 centroid{0, 0, 0};
        for (const std::vector<uint32_t>& indices : mesh.submeshes)
            for (size_t i = 0; i + 2 < indices.size(); i += 3) {
                if (indices[i] >= mesh.positions.size() || indices[i + 1] >= mesh.positions.size() ||
                    indices[i + 2] >= mesh.positions.size())
                    continue;
                const Vec3 a = mesh.positions[indices[i]], b = mesh.positions[indices[i + 1]],
                           c = mesh.positions[indices[i + 2]];
                if (const float area = glm::length(glm::cross(b - a, c - a)); area > best) {
                    best = area;
                    centroid = (a + b + c) / 3.0f;
                }
            }
        if (best > 0) return centroid;
    }
    if (element.collider) {
        const Bounds b = element.collider->bounds();
        return element.node().InverseTransformPoint((b.min + b.max) * 0.5f);
    }
    return {0, 0, 0};
}

bool CarvingLeft(const SculptingGameplay& sculpting, const SculptureModel& model) {
    return sculpting.focusedElement() || model.node().GetInChildren<SingleElement>();
}

}  // namespace

void Autoplay::BeforeFrame() {
    if (finger_ == Finger::Tapping) {  // the release of last frame's press: the click
        scene_.input().SetPointer(false, pointer_);
        finger_ = Finger::Up;
        waitUntil_ = scene_.clock().time + kTapPause;
        doing_ = "tapped";
        return;
    }
    GameEngine* engine = workshop_.engine.get();
    if (!engine || !engine->viewCamera) return;
    if (scene_.clock().time < waitUntil_) return;

    // Buttons first: whatever screen is up asks to be answered before anything else is played.
    if (startNextLevel_ && tapIfReady(ui_.nextLevelButton)) return;
    if (tapIfReady(ui_.auctionButton) || tapIfReady(ui_.nextButton)) return;

    const CustomGameplay& phase = engine->CurrentGameplay();
    switch (phase.gameplayType) {
        case GameplayType::Sculpting:
            if (phase.model && workshop_.sculpting && CarvingLeft(*workshop_.sculpting, *phase.model))
                return carve(*engine->viewCamera);
            break;
        case GameplayType::Spraying:
            return spray(*engine->viewCamera);
        case GameplayType::Painting:
            return paint(*engine->viewCamera);
        case GameplayType::Auction:
            if (tapBestBid()) return;
            break;
    }
    lift();
    doing_ = "waiting";
}

void Autoplay::carve(Camera& cam) {
    SculptingGameplay* sculpting = workshop_.sculpting.get();
    if (!sculpting || !sculpting->chisel || !sculpting->chisel->aimPos || !sculpting->model) return lift();
    const Chisel& chisel = *sculpting->chisel;
    const Ref<SingleElement> element = sculpting->focusedElement();
    if (!element || chisel.IsHitting()) {
        // A strike, a travel or a turn of the turntable: keep the finger where it is.
        doing_ = "holding while the chisel is busy";
        return;
    }
    if (element != target_) {
        target_ = element;
        targetLocal_ = SurfacePoint(*element);
    }
    lastTarget_ = element->node().TransformPoint(targetLocal_);
    lastAim_ = chisel.aimPos->position();
    if (finger_ != Finger::Pressing) {
        doing_ = "gripping the chisel";
        return pressAt(screenCentre());
    }

    const Ray ray = cam.ScreenPointToRay(pointer_);
    const auto hit = scene_.physics().Raycast(ray, kRayLength, kTouchMask);
    if (!hit) {  // slid off the touch surface: lift, and grip again in the middle
        doing_ = "re-gripping";
        return lift();
    }
    // The chisel keeps its depth, so the aim point has to reach the line of sight to the target at that
    // depth. The chisel moves twice as far as the finger does on the touch surface.
    const Vec3 eye = cam.node().position();
    const float depth = lastTarget_.z - eye.z;
    if (std::abs(depth) < 1e-4f) return;
    Vec3 miss = eye + (lastTarget_ - eye) * ((lastAim_.z - eye.z) / depth) - lastAim_;
    miss.z = 0;
    doing_ = "steering the aim onto the focused element";
    const Vec2 next = Vec2(cam.WorldToScreenPoint(hit->point + 0.5f * miss));
    if (!onScreen(next)) {
        doing_ = "re-gripping";
        return lift();
    }
    pointer_ = next;
    scene_.input().SetPointer(true, pointer_);
}

void Autoplay::lift() {
    if (finger_ == Finger::Pressing) scene_.input().SetPointer(false, pointer_);
    finger_ = Finger::Up;
}

void Autoplay::pressAt(Vec2 screenPoint) {
    pointer_ = screenPoint;
    scene_.input().SetPointer(true, pointer_);
    finger_ = Finger::Pressing;
}

void Autoplay::tap(const RectTransform& rect) {
    pointer_ = rect.root()->UIToScreen(rect.centreInRoot());
    scene_.input().SetPointer(true, pointer_);
    finger_ = Finger::Tapping;
}

bool Autoplay::Tappable(const Ref<UIButton>& button) {
    if (!button || !button->node().activeInHierarchy()) return false;
    for (const Node* n = &button->node(); n; n = n->parent())
        if (const UIElement* e = n->Get<UIElement>())
            if (e->elementState != UIElement::State::Idle && e->elementState != UIElement::State::Unknown) return false;
    return true;
}

bool Autoplay::tapIfReady(const Ref<UIButton>& button) {
    if (!Tappable(button)) return false;
    if (finger_ == Finger::Pressing) {  // a tap starts from a lifted finger
        lift();
        return true;
    }
    RectTransform& rect = button->Rect();
    if (!rect.root()) return false;
    // Only a button the finger would really hit: one still under another piece of the interface waits.
    const Button* top = FindButtonAt(scene_, rect.root()->UIToScreen(rect.centreInRoot()));
    if (!top || &top->node() != &button->node()) return false;
    doing_ = "tapping a button";
    tap(rect);
    return true;
}

bool Autoplay::tapBestBid() {
    if (!ui_.auctionScreen) return false;
    const std::vector<Ref<PriceBubble>>& bubbles = ui_.auctionScreen->currentBubbles();
    const PriceBubble* best = nullptr;
    bool allUp = !bubbles.empty();
    for (const Ref<PriceBubble>& bubble : bubbles) {
        if (!bubble) continue;
        if (bubble->isTapped()) return false;  // sold already
        const bool up = bubble->isVisible() && bubble->node().activeInHierarchy() && bubble->node().localScale().x >= 0.99f;
        allUp = allUp && up;
        if (up && (!best || bubble->bid() > best->bid())) best = bubble.get();
    }
    const AuctionGameplay* auction = workshop_.auction.get();
    const bool lastCall = auction && auction->auctionTime() > 0 && auction->auctionTime() < kLastCallSeconds;
    doing_ = "waiting for the bids";
    if (!best || !(allUp || lastCall)) return true;
    if (finger_ == Finger::Pressing) {
        lift();
        return true;
    }
    const RectTransform* rect = best->Get<RectTransform>();
    if (!rect || !rect->root()) return false;
    doing_ = "tapping the best bid";
    tap(*rect);
    return true;
}

void Autoplay::steer(Camera& cam, Vec3 tool, Vec3 wanted, float gain) {
    if (finger_ != Finger::Pressing) return pressAt(screenCentre());
    const auto hit = scene_.physics().Raycast(cam.ScreenPointToRay(pointer_), kRayLength, kTouchMask);
    if (!hit) return lift();
    Vec3 move = (wanted - tool) / gain;
    move.z = 0;
    const Vec2 next = Vec2(cam.WorldToScreenPoint(hit->point + move));
    if (!onScreen(next)) return lift();
    pointer_ = next;
    scene_.input().SetPointer(true, pointer_);
}

void Autoplay::spray(Camera& cam) {
    const Spray* can = workshop_.spray.get();
    if (!can || !can->Controllable()) {
        doing_ = "waiting for the spray can";
        return lift();
    }
    // Up and down across the piece while it turns, drifting from side to side.
    sweepPhase_ += scene_.deltaTime() > 0 ? scene_.deltaTime() : 1 / 60.0f;
    const Vec3 at = can->node().position();
    const Vec3 wanted{kSprayReach.x * std::sin(0.5f * sweepPhase_), kSprayMiddle + kSprayReach.y * std::sin(1.7f * sweepPhase_), at.z};
    doing_ = "spraying the turning piece";
    steer(cam, at, wanted, SprayingGameplay::kDragGain);
}

void Autoplay::paint(Camera& cam) {
    const PaintingGameplay* painting = workshop_.painting.get();
    const Brush* brush = workshop_.brush.get();
    if (!painting || !brush || !painting->model || !brush->Controllable()) {
        doing_ = "waiting for the brush";
        return lift();
    }
    const int step = painting->paintStepIndex();
    const std::vector<Ref<PaintStep>>& steps = painting->model->paintSteps;
    if (step < 0 || step >= static_cast<int>(steps.size()) || !steps[static_cast<size_t>(step)]) return lift();
    // The step itself, not its index: the next piece's first step has the index of this one's.
    if (steps[static_cast<size_t>(step)].get() != plannedStep_.get()) planStrokes(cam, *steps[static_cast<size_t>(step)]);
    if (strokes_.empty()) return lift();
    const Vec3 tip = brush->node().position();
    const Vec3 view = cam.node().forward();
    const Vec3 target = strokes_[stroke_ % strokes_.size()];
    // The brush paints along the view from its tip: it has to stand on the line of sight through the point.
    const Vec3 wanted = target - view * ((target.z - tip.z) / view.z);
    if (glm::distance(wanted, tip) < 0.02f || ++strokeFrames_ > kFramesPerStroke) {
        ++stroke_;
        strokeFrames_ = 0;
    }
    doing_ = "painting the step's parts";
    steer(cam, tip, wanted, PaintingGameplay::kDragGain);
}

void Autoplay::planStrokes(Camera& cam, PaintStep& paintStep) {
    plannedStep_ = &paintStep;
    strokes_.clear();
    stroke_ = 0;
    strokeFrames_ = 0;
    const float spacing = std::max(0.02f, kStrokeSpacing * paintStep.brushSize);
    const Vec3 view = cam.node().forward();
    for (const Ref<PaintedPart>& part : paintStep.paintedParts) {
        const MeshRenderer* renderer = part ? part->Get<MeshRenderer>() : nullptr;
        if (!renderer || !renderer->mesh) continue;
        const Mesh& mesh = *renderer->mesh;
        const Node& node = part->node();
        for (size_t i = 0; i < mesh.positions.size(); ++i) {
            if (i < mesh.normals.size() && glm::dot(node.TransformDirection(mesh.normals[i]), view) > -0.15f) continue;
            const Vec3 p = node.TransformPoint(mesh.positions[i]);
            bool near = false;
            for (const Vec3& q : strokes_) near = near || glm::distance(p, q) < spacing;
            if (!near) strokes_.push_back(p);
        }
    }
    // Row by row across the screen, so the brush travels short ways.
    std::sort(strokes_.begin(), strokes_.end(), [&](Vec3 a, Vec3 b) {
        const Vec3 sa = cam.WorldToScreenPoint(a), sb = cam.WorldToScreenPoint(b);
        const float row = 0.5f * spacing;
        const auto ra = static_cast<int>(std::floor(a.y / row)), rb = static_cast<int>(std::floor(b.y / row));
        if (ra != rb) return ra > rb;
        return ra % 2 == 0 ? sa.x < sb.x : sa.x > sb.x;
    });
}

bool Autoplay::onScreen(Vec2 p) const {
    const auto w = static_cast<float>(scene_.screen().width), h = static_cast<float>(scene_.screen().height);
    return p.x >= 0 && p.y >= 0 && p.x <= w && p.y <= h;
}

Vec2 Autoplay::screenCentre() const {
    return {static_cast<float>(scene_.screen().width) * 0.5f, static_cast<float>(scene_.screen().height) * 0.5f};
}

std::string Autoplay::Describe() const {
    char text[320];
    std::snprintf(text, sizeof text,
                  "%s; finger %s at (%.0f, %.0f); aim point (%.2f, %.2f, %.2f), target (%.2f, %.2f, %.2f)", doing_,
                  finger_ == Finger::Up ? "up" : "down", pointer_.x, pointer_.y, lastAim_.x, lastAim_.y, lastAim_.z,
                  lastTarget_.x, lastTarget_.y, lastTarget_.z);
    return text;
}

}  // namespace chiselry
