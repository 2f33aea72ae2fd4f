#pragma once
// A model template: the recipe that builds a level's model, and its designer values, which the game reads
// before any instance exists (the engine needs the last art phase when it shows the in-game screen).
// Instantiating writes those values onto the new model, so the two can never disagree.

#include <memory>
#include <string>

#include "level/model_settings.h"
#include "platform/math.h"
#include "platform/template.h"

namespace chiselry {

class Scene;
class SculptureModel;

struct ModelTemplate {
    Template recipe;  // builds a root carrying the SculptureModel
    ModelSettings settings;

    [[nodiscard]] const std::string& name() const { return recipe.name(); }

    // A fresh model at a world pose, as a scene root.
    SculptureModel& Instantiate(Scene& scene, Vec3 position, Quat rotation) const;
};
using ModelTemplateRef = std::shared_ptr<const ModelTemplate>;

}  // namespace chiselry
