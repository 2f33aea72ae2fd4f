#pragma once
// The autoplay bot: plays the game the way a person does, through the one pointer and nothing else. While
// carving it keeps the finger down on the touch surface and drags so that the chisel's aim point, seen from
// the view camera, lies over the focused element, then holds still until the strike has run; on the result
// screen it taps the auction button, in the auction the best bid once the bubbles are up, and after the
// sale the next level button. Whatever other step asks for a confirmation gets the next button. While
// spraying it holds the finger down and sweeps the can up and down across the turning piece; while
// painting it steers the brush so that its line along the view passes over the step's parts, point after
// point, aiming from where the parts' surfaces lie on the screen.
//
// It reads the game's state only to decide where to put the finger, as a player reads the screen.

#include <string>
#include <vector>

#include "content/interface_builder.h"
#include "content/workshop_scene.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace chiselry {

class Camera;
class PaintStep;
class RectTransform;
class Scene;
class SingleElement;
class UIButton;

class Autoplay {
public:
    Autoplay(Scene& scene, const Workshop& workshop) : scene_(scene), workshop_(workshop), ui_(workshop.ui) {}

    // Feeds this frame's pointer; call before each frame runs.
    void BeforeFrame();
    // After the last sale of a run the bot leaves the next level button alone.
    void StopBeforeNextLevel() { startNextLevel_ = false; }

    // What the bot is doing now, for progress lines and diagnostics.
    [[nodiscard]] std::string Describe() const;

    // The button is on screen and at rest: active, and neither it nor any interface element above it
    // animating or hidden. A button that no canvas animates (its part of a screen was off when the canvas
    // gathered its elements) counts once its parents are at rest.
    [[nodiscard]] static bool Tappable(const Ref<UIButton>& button);

private:
    enum class Finger { Up, Pressing, Tapping };

    void carve(Camera& cam);
    void lift();
    void pressAt(Vec2 screenPoint);
    // A press now and the release on the next frame, where a button reacts.
    void tap(const RectTransform& rect);
    [[nodiscard]] bool tapIfReady(const Ref<UIButton>& button);
    [[nodiscard]] bool tapBestBid();
    void spray(Camera& cam);
    void paint(Camera& cam);
    // Drags so that a tool which follows `gain` times the finger's travel on the touch surface heads for
    // `wanted` (its depth kept); lifts when the finger would leave the surface or the screen.
    void steer(Camera& cam, Vec3 tool, Vec3 wanted, float gain);
    // The points of the step's parts that face the camera, a brush's width apart, row by row.
    void planStrokes(Camera& cam, PaintStep& paintStep);
    [[nodiscard]] bool onScreen(Vec2 p) const;
    [[nodiscard]] Vec2 screenCentre() const;

    Scene& scene_;
    Workshop workshop_;
    GameInterface ui_;
    Finger finger_ = Finger::Up;
    Vec2 pointer_{0, 0};
    double waitUntil_ = 0;  // game time before which no new tap is made
    bool startNextLevel_ = true;
    const char* doing_ = "waiting";

    // The focused element and a point on its surface, in its own frame: a triangle's centroid always lies on
    // the element, where the centre of its bounds may fall in a hollow.
    Ref<SingleElement> target_;
    Vec3 targetLocal_{0, 0, 0};
    Vec3 lastTarget_{0, 0, 0};
    Vec3 lastAim_{0, 0, 0};
    float sweepPhase_ = 0;
    Ref<PaintStep> plannedStep_;  // the step the strokes are for
    std::vector<Vec3> strokes_;  // world points for the brush's line to pass over
    size_t stroke_ = 0;
    int strokeFrames_ = 0;
};

}  // namespace chiselry
