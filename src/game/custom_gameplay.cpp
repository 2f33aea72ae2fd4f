#include "game/custom_gameplay.h"

#include "game/game_engine.h"
#include "platform/node.h"
#include "platform/scene.h"
#include "sculpting/model_template.h"
#include "sculpting/sculp_model.h"

namespace chiselry {

void CustomGameplay::Activate() {
    node().SetActive(true);
    workFinished = false;
}

void CustomGameplay::Deactivate() { node().SetActive(false); }

void CustomGameplay::OnFinished(const Ref<SculpModel>& model) {
    workFinished = true;
    GameEngine::instance->OnCurrentGameplayDone(model, *this);
}

void CustomGameplay::OnPlayerCanFinish(const Ref<SculpModel>& model) { GameEngine::instance->OnPlayerCanFinish(model, *this); }

void CustomGameplay::SetModel(const Ref<SculpModel>& mod) {
    placeModel(mod->node());
    sculp = mod;
}

void CustomGameplay::SpawnNewModel(const ModelTemplate& pref) {
    if (sculp) scene().Destroy(sculp->node());
    SculpModel& model = pref.Instantiate(scene(), newModelPos->position(), newModelPos->rotation());
    sculp = &model;
    placeModel(model.node());
}

void CustomGameplay::InitModel() { SpawnNewModel(GameEngine::instance->GetCurrentModelPrefab()); }

void CustomGameplay::placeModel(Node& model) {
    model.SetParent(&node(), true);
    model.SetPosition(newModelPos->position());
    model.SetRotation(newModelPos->rotation());
    model.SetLocalScale(newModelPos->localScale());
}

}  // namespace chiselry
