#pragma once
// The designer's values of one piece: read once from its template.json, kept by its template, and copied
// onto every model made from it. The model tool writes the same struct.

#include <cstdint>
#include <string>

#include "level/gameplay_type.h"
#include "platform/math.h"

namespace chiselry {

struct ModelSettings {
    std::string modelName = "NAME";  // shown on the result screen and with the sale
    int32_t baseLikes = 30;          // a finished piece draws baseLikes to twice that
    int32_t auctionPrice = 300;      // what the bids start from
    GameplayType lastArtGameplay = GameplayType::Sculpting;  // the model is done when this phase finishes
    Color sprayColor;
    int32_t photoSection = -1;  // section whose orientation the photo uses; -1: the last one
    float auctionTime = 15;     // seconds of the countdown; 0: none, the auction waits for a tap
    float cameraScreenshotDistanceFactor = 1;  // the photo camera's distance from the piece, as a factor
    float finalRotDiff = 0;     // degrees of yaw taken off the photo section's orientation
};

}  // namespace chiselry
