#pragma once
// SculpModel: the piece of one level. The sculpting phase makes it from the level's template, and the same
// object then passes through every phase of the level, hanging under the node of the phase that holds it.
// This is the model's data; the designer sets the public fields in the template.

#include <cstdint>
#include <string>
#include <vector>

#include "game/gameplay_type.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/mesh.h"
#include "platform/ref.h"
#include "platform/template.h"

namespace chiselry {

class Node;
class SculpedTrunk;
class SingleElement;
class SmallPart;
class PaintedPart;
class PaintStep;
class SculptingGameplay;
class PaintingGameplay;

class SculpModel final : public Component {
public:
    std::string modelName = "NAME";  // shown on the result screen and with the sale
    int32_t baseLikes = 30;
    int32_t auctionPrice = 300;  // what the auction screen starts from
    GameplayType lastArtGameplay = GameplayType::SCULPTING;  // the model is done when this phase finishes
    Color sprayColor;
    std::vector<Ref<Node>> animalModels;    // the figure inside the block; never carvable
    std::vector<Ref<SculpedTrunk>> trunks;  // block sections in carving order, at least one
    Ref<Node> basePos;    // the turntable: all turning of the piece happens on it
    Ref<Node> podstawka;  // the pedestal, hidden for the auction
    Ref<Node> woodBlock;  // every mesh beneath it becomes a carvable element
    std::vector<Ref<PaintedPart>> sprayedParts;
    std::vector<Ref<PaintStep>> paintSteps;
    // The focused element, the only one the chisel can strike; none once carving is over.
    Ref<SingleElement> outlined;
    MaterialRef shatMat;                  // kept with the template; nothing reads it
    std::vector<TemplateRef> parts;       // small chips, at least one
    std::vector<TemplateRef> partsLarge;  // large chips, at least one
    int32_t truckFinalRot = -1;  // section whose orientation the photo uses; -1: the last one
    float auctionTime = 15;      // seconds
    float cameraScreenshotDistanceFactor = 1;
    Ref<Node> cameraScreenFocusPoint;  // optional point the photo camera looks at
    float finalRotDiff = 0;            // degrees of yaw taken off the photo section's orientation

    [[nodiscard]] float GetAuctionTime() const { return auctionTime; }

protected:
    std::vector<Ref<SingleElement>> elements;
    Ref<PaintStep> currentPaintStep;
    int32_t paintStepIndex = 0;
    int32_t currentTrunkIndex = 0;
    Ref<SculptingGameplay> gameEngine;  // the sculpting phase driving this model
    Ref<PaintingGameplay> paintingGameplay;
    bool rotating = false;               // the turntable spins every frame while set
    std::vector<Ref<SmallPart>> smalls;  // every chip this model has thrown
    Quat initialBaseRot = kIdentity;     // the turntable's local rotation when the model was made
};

}  // namespace chiselry
