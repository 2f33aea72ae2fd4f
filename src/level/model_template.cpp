/*
 * Runs the recipe, then overwrites the new model's settings with the template's.
 */
#include "level/model_template.h"

#include "level/sculpture_model.h"
#include "platform/assert.h"
#include "platform/node.h"

namespace chiselry {

SculptureModel& ModelTemplate::Instantiate(Scene& scene, Vec3 position, Quat rotation) const {
    Node& root = recipe.Instantiate(scene, position, rotation);
    SculptureModel* model = root.Get<SculptureModel>();
    // The recipe must put the component on the root itself, since only the root is asked for it.
    CHISELRY_ASSERT(model != nullptr, "a model template builds a root without a SculptureModel");
    model->settings = settings;
    return *model;
}

}  // namespace chiselry
