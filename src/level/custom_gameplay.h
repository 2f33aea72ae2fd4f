#pragma once
// CustomGameplay: one phase of a level (sculpting, spraying, painting, auction) and the contract between a
// phase and the engine that directs the level (its GameplayHost). The engine activates and deactivates the
// phase, hands it the pointer each frame, reads its completion and confirms its steps; the phase tells the
// host when the player may finish and when its work is done. The phase also holds the level's model and
// keeps it under its own node, so deactivating the phase hides the model until the next phase takes it.
//
// An overriding Activate calls the base first, then takes its model (InitModel for sculpting, SetModel of
// the host's SculptedModel for the others). An overriding OnFinished calls the base first: by the time it
// returns the engine may already have activated the next phase.

#include <cstdint>

#include "level/gameplay_type.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace chiselry {

class GameplayHost;
class Node;
class SculptureModel;
struct ModelTemplate;

class CustomGameplay : public Component {
public:
    Ref<Node> newModelPos;   // the held model's world position and rotation, and its local scale
    Ref<SculptureModel> model;  // the model this phase works on; none until it gets one
    GameplayType gameplayType = GameplayType::Sculpting;  // equal to its index in the engine's gameplays
    bool hasCompletionBar = false;  // the engine shows and fills the completion bar while this is current
    float deactivateTimeout = 1;    // seconds

    // The engine that plays this phase; set once, before the phase is first activated.
    void SetHost(GameplayHost& host) { host_ = &host; }

    // Called every frame while the phase is current, also after its work is finished.
    virtual void HandleInput() = 0;
    virtual void Activate();
    virtual void Deactivate();
    // Once per activation, when the work is complete; re-enters the engine.
    virtual void OnFinished(const Ref<SculptureModel>& finishedModel);
    // Once per activation, when the player may move on.
    virtual void OnPlayerCanFinish(const Ref<SculptureModel>& finishedModel);
    // A phase of several steps overrides these three.
    virtual void ConfirmCurrentStep() {}
    virtual void PlayNextStep() {}
    [[nodiscard]] virtual bool HasMoreSteps() { return false; }
    // 0 at the start of the work, 1 when it is complete.
    [[nodiscard]] virtual float GetCompletionFactor() { return 0; }
    // Takes over an existing model and puts it in this phase's place.
    virtual void SetModel(const Ref<SculptureModel>& takenModel);
    // Replaces the held model, destroying it even if another phase has taken it since, by a new instance.
    virtual void SpawnNewModel(const ModelTemplate& modelTemplate);

    // A fresh model of the current level.
    void InitModel();

protected:
    bool workFinished_ = false;
    int32_t touchMask_ = 256;  // layer 8: the touch surface the pointer rays hit

    [[nodiscard]] GameplayHost& host() const;
    // The place of a model under this phase: world position and rotation of newModelPos, its local scale.
    void PlaceModel(Node& placed);

private:
    GameplayHost* host_ = nullptr;  // the engine, which outlives its phases
};

}  // namespace chiselry
