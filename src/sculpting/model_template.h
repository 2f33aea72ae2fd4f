#pragma once
// A model template: the recipe that builds a level's model, plus the designer values the game reads before
// any instance exists (the engine needs the last art phase when it shows the in-game screen).
// Instantiating writes those values onto the new model, so the two can never disagree.

#include <memory>
#include <string>

#include "game/gameplay_type.h"
#include "platform/assert.h"
#include "platform/node.h"
#include "platform/template.h"
#include "sculpting/sculpture_model.h"

namespace chiselry {

struct ModelTemplate {
    Template recipe;  // builds a root carrying the SculptureModel
    GameplayType lastArtGameplay = GameplayType::Sculpting;

    [[nodiscard]] const std::string& name() const { return recipe.name(); }

    // A fresh model at a world pose, as a scene root.
    SculptureModel& Instantiate(Scene& scene, Vec3 position, Quat rotation) const {
        Node& root = recipe.Instantiate(scene, position, rotation);
        SculptureModel* model = root.Get<SculptureModel>();
        CHISELRY_ASSERT(model != nullptr, "a model template builds a root without a SculptureModel");
        model->lastArtGameplay = lastArtGameplay;
        return *model;
    }
};
using ModelTemplateRef = std::shared_ptr<const ModelTemplate>;

}  // namespace chiselry
