/*
 * Runs the parts that phases have in common. A phase is switched on and off through its node,
 * reports to the engine singleton when the player can finish and when the work is done, and keeps
 * one model, either handed over from outside or created from the engine's current template.
 */
#include "game/custom_gameplay.h"

#include "game/game_engine.h"
#include "platform/node.h"
#include "platform/scene.h"
#include "sculpting/model_template.h"
#include "sculpting/sculpture_model.h"

namespace chiselry {

void CustomGameplay::Activate() {
    node().SetActive(true);
    workFinished = false;
}

void CustomGameplay::Deactivate() { node().SetActive(false); }

// The flag is set before the engine is told, because the engine can switch phases inside that
// call.
void CustomGameplay::OnFinished(const Ref<SculptureModel>& model) {
    workFinished = true;
    GameEngine::instance->OnCurrentGameplayDone(model, *this);
}

void CustomGameplay::OnPlayerCanFinish(const Ref<SculptureModel>& model) { GameEngine::instance->OnPlayerCanFinish(model, *this); }

void CustomGameplay::SetModel(const Ref<SculptureModel>& mod) {
    PlaceModel(mod->node());
    sculp = mod;
}

void CustomGameplay::SpawnNewModel(const ModelTemplate& pref) {
    if (sculp) scene().Destroy(sculp->node());
    SculptureModel& model = pref.Instantiate(scene(), newModelPos->position(), newModelPos->rotation());
    sculp = &model;
    PlaceModel(model.node());
}

void CustomGameplay::InitModel() { SpawnNewModel(GameEngine::instance->CurrentModelTemplate()); }

void CustomGameplay::PlaceModel(Node& model) {
    // Parenting comes first, since a local scale counts relative to the new parent.
    model.SetParent(&node(), true);
    model.SetPosition(newModelPos->position());
    model.SetRotation(newModelPos->rotation());
    model.SetLocalScale(newModelPos->localScale());
}

}  // namespace chiselry
