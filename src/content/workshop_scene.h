#pragma once
// The whole game scene: the player's values, the sound engine, the interface with its buttons bound to
// the engine, the engine with its phases, the workshop where the piece is carved, the auction hall where
// it is sold, the view camera with its mover and the photo camera. The tree is built inactive and
// activated once complete, so every creation step sees everything in place; play starts on the first
// frame, when the engine starts.
//
// World layout: +y up, the viewer looks along +z. The carved piece stands at the origin; the chisel works
// in front of it at z = kChiselDepth, inside x -2.7..2.7, y 1..6.5. The auction hall is a room of its
// own off to the side, shown only while the auction runs.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "content/interface_builder.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "level/model_template.h"

namespace chiselry {

class AnimatedPerson;
class AuctionGameplay;
class Brush;
class PaintingGameplay;
class Spray;
class SprayingGameplay;
class Camera;
class Chisel;
class GameEngine;
class Node;
class OffcutBurst;
class Scene;
class SculptingGameplay;

inline constexpr float kChiselDepth = -2.1f;  // where every model's chisel rests stand

struct WorkshopOptions {
    std::filesystem::path assetsDir;       // models/ and sounds/
    std::vector<ModelTemplateRef> models;  // the levels in order; empty: every model under assetsDir/models
    int32_t currentModelIndex = -1;        // -1: the stored level; 0 or more plays that level
};

struct Workshop {
    Ref<Node> root;
    Ref<GameEngine> engine;
    GameInterface ui;
    Ref<Camera> viewCamera;
    Ref<Camera> photoCamera;  // its node is off except while a photo is taken
    Ref<SculptingGameplay> sculpting;
    Ref<SprayingGameplay> spraying;
    Ref<PaintingGameplay> painting;
    Ref<AuctionGameplay> auction;
    Ref<Spray> spray;
    Ref<Brush> brush;
    Ref<Node> secondPoint;  // the far end of the brush's painting line
    Ref<Chisel> chisel;
    Ref<Node> touchSurface;   // the pointer's rays hit it, on layer 8
    Ref<Node> workshopScene;  // the workshop's scenery, off during the auction
    Ref<OffcutBurst> offcut;
    std::vector<Ref<AnimatedPerson>> bidders;  // the bubbles' people, in the bubbles' order
    // The way the workshop's key light travels in world space: from over the viewer's left shoulder onto
    // the piece's face. A renderer that takes a light direction takes this one.
    Vec3 lightDirection = glm::normalize(Vec3(0.45f, -0.8f, 0.55f));
    // Why models were left out (unloadable, or needing a phase this scene has not got). When no model is
    // left the scene stays inactive: nothing plays.
    std::vector<std::string> errors;

    [[nodiscard]] bool playable() const;
};

// Why the engine cannot play the model through (it lacks a phase up to the model's last art phase); empty
// when it can.
[[nodiscard]] std::string MissingPhase(const GameEngine& engine, const ModelTemplate& model);

// Builds into `scene`, whose screen size and preference store must be set already: the interface is laid
// out for the screen, and the player's values load from the store as the scene activates.
[[nodiscard]] Workshop BuildWorkshop(Scene& scene, const WorkshopOptions& options);

}  // namespace chiselry
