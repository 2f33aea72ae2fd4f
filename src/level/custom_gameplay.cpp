/*
 * Shared groundwork of the phases: switching the node on and off, reporting to the host, and
 * holding the model. A phase gets its model either by spawning one from the host's current
 * template or by taking over an existing one. Both ways end in PlaceModel.
 */
#include "level/custom_gameplay.h"

#include "level/gameplay_host.h"
#include "level/model_template.h"
#include "level/sculpture_model.h"
#include "platform/assert.h"
#include "platform/node.h"
#include "platform/scene.h"

namespace chiselry {

GameplayHost& CustomGameplay::host() const {
    CHISELRY_ASSERT(host_ != nullptr, "CustomGameplay: a phase used before an engine took it on (SetHost)");
    return *host_;
}

void CustomGameplay::Activate() {
    node().SetActive(true);
    workFinished_ = false;
}

void CustomGameplay::Deactivate() { node().SetActive(false); }

void CustomGameplay::OnFinished(const Ref<SculptureModel>& finishedModel) {
    // Set before the host call: the engine may activate a phase inside it, and Activate clears
    // this flag.
    workFinished_ = true;
    host().OnCurrentGameplayDone(finishedModel, *this);
}

void CustomGameplay::OnPlayerCanFinish(const Ref<SculptureModel>& finishedModel) {
    host().OnPlayerCanFinish(finishedModel, *this);
}

void CustomGameplay::SetModel(const Ref<SculptureModel>& takenModel) {
    PlaceModel(takenModel->node());
    model = takenModel;
}

void CustomGameplay::SpawnNewModel(const ModelTemplate& modelTemplate) {
    if (model) scene().Destroy(model->node());
    SculptureModel& made = modelTemplate.Instantiate(scene(), newModelPos->position(), newModelPos->rotation());
    model = &made;
    PlaceModel(made.node());
}

void CustomGameplay::InitModel() { SpawnNewModel(host().CurrentModelTemplate()); }

void CustomGameplay::PlaceModel(Node& placed) {
    // Parent first: the local scale counts relative to the new parent, and setting the world pose
    // afterwards overrides whatever reparenting left.
    placed.SetParent(&node(), true);
    placed.SetPosition(newModelPos->position());
    placed.SetRotation(newModelPos->rotation());
    placed.SetLocalScale(newModelPos->localScale());
}

}  // namespace chiselry
