#pragma once
// SculptureModel: the piece of one level. The sculpting phase makes it from the level's template, and the same
// object then passes through every phase of the level, hanging under the node of the phase that holds it.
// The designer sets the public fields in the template. This side of the model carves the block section by
// section, hands out chip templates and poses the piece for the spin, the photo and the auction; the
// spraying and painting side lives with those phases.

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
class BlockSection;
class SingleElement;
class SmallPart;
class PaintedPart;
class PaintStep;
class SculptingGameplay;
class PaintingGameplay;

class SculptureModel final : public Component {
public:
    std::string modelName = "NAME";  // shown on the result screen and with the sale
    int32_t baseLikes = 30;
    int32_t auctionPrice = 300;  // what the auction screen starts from
    GameplayType lastArtGameplay = GameplayType::Sculpting;  // the model is done when this phase finishes
    Color sprayColor;
    std::vector<Ref<Node>> animalModels;    // the figure inside the block; never carvable
    std::vector<Ref<BlockSection>> trunks;  // block sections in carving order, at least one
    Ref<Node> basePos;    // the turntable: all turning of the piece happens on it
    Ref<Node> pedestal;  // the pedestal, hidden for the auction
    Ref<Node> woodBlock;  // every mesh beneath it becomes a carvable element
    std::vector<Ref<PaintedPart>> sprayedParts;
    std::vector<Ref<PaintStep>> paintSteps;
    // The focused element, the only one the chisel can strike; none once carving is over.
    Ref<SingleElement> outlined;
    MaterialRef shatMat;                  // kept with the template; nothing reads it
    std::vector<TemplateRef> parts;       // small chips, at least one
    std::vector<TemplateRef> partsLarge;  // large chips, at least one
    int32_t photoSection = -1;  // section whose orientation the photo uses; -1: the last one
    float auctionTime = 15;      // seconds
    float cameraScreenshotDistanceFactor = 1;
    Ref<Node> cameraScreenFocusPoint;  // optional point the photo camera looks at
    float finalRotDiff = 0;            // degrees of yaw taken off the photo section's orientation

    // --- sculpting
    void PrepareForSculpting(SculptingGameplay& game);
    // Every mesh beneath the block (the figure's excepted) becomes an element; the sections list theirs and
    // the turntable takes the current section's orientation.
    void InitModel();
    // Focuses the next element of the current section, or turns on to the next section that has elements
    // (focusing when the turn is over), or ends carving.
    void SelectNext();
    // False when c is focused already.
    bool SetCurrent(const Ref<SingleElement>& c);
    [[nodiscard]] Ref<SingleElement> GetFocused() const { return outlined; }
    // Carving is over: the phase finishes and every chip still flying vanishes.
    void EndCarving();
    [[nodiscard]] Node& ChiselRestOfCurrentSection() const;
    [[nodiscard]] const TemplateRef& RandomChipTemplate();
    [[nodiscard]] const TemplateRef& RandomLargeChipTemplate();
    void AddSmall(const Ref<SmallPart>& p) { smalls.push_back(p); }

    // --- presentation
    // baseLikes to twice that, drawn anew on every call.
    [[nodiscard]] int32_t GetLikes();
    // The turntable spins at 120 degrees a second until something stops it.
    void SetRotating() { rotating = true; }
    // What the photo camera looks at.
    [[nodiscard]] Vec3 GetCenterPos() const;
    // The turntable back to its pose at creation, the pedestal hidden.
    void PrepareForAuction();
    // The figure on the photographed layer, the turntable turning to the photo section's orientation.
    void SetForPhoto();
    [[nodiscard]] float GetAuctionTime() const { return auctionTime; }

    static constexpr float kSpinSpeed = -120;  // degrees of yaw a second
    static constexpr int kPhotoLayer = 10;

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

    void Awake() override;
    void Update() override;

private:
    [[nodiscard]] BlockSection& trunk(int32_t index) const;
    [[nodiscard]] bool IsFigure(const Node& n) const;
    // Turns the turntable to the current section and sends the chisel to its rest; focuses after the turn.
    void TurnToCurrentTrunk();
};

}  // namespace chiselry
