#pragma once
// The designer's values of a piece as template.json (and the model tool's model.json) spell them: one
// reader and one writer, so the loader, the tool and the game agree on every field.

#include <nlohmann/json.hpp>

#include "level/model_settings.h"

namespace chiselry {

class JsonFields;

// Reads modelName, baseLikes, auctionPrice, lastArtGameplay, sprayColor, auctionTime, photoSection,
// finalRotDiff and cameraScreenshotDistanceFactor; absent optional ones keep their defaults. Throws an
// AssetError naming the file and the field. photoSection is checked against the sections by the caller.
[[nodiscard]] ModelSettings ReadModelSettings(JsonFields& fields);
void WriteModelSettings(const ModelSettings& settings, nlohmann::ordered_json& out);

}  // namespace chiselry
