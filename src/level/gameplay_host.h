#pragma once
// What a phase may ask of the engine that directs the level. The engine hands itself to each of its phases,
// so the phases know this interface and never the engine itself.

#include "platform/ref.h"

namespace chiselry {

class CustomGameplay;
class SculptureModel;
struct ModelTemplate;

class GameplayHost {
public:
    // The player may move on: the engine shows the next control.
    virtual void OnPlayerCanFinish(const Ref<SculptureModel>& model, CustomGameplay& phase) = 0;
    // The phase's work on `model` is done: the next art phase starts, or the model is done.
    virtual void OnCurrentGameplayDone(const Ref<SculptureModel>& model, CustomGameplay& phase) = 0;
    // The auction sold the piece for `price` coins.
    virtual void OnAuctionSold(int price) = 0;
    [[nodiscard]] virtual const ModelTemplate& CurrentModelTemplate() const = 0;
    // The level's model, whatever phase holds it now.
    [[nodiscard]] virtual Ref<SculptureModel> SculptedModel() const = 0;

protected:
    ~GameplayHost() = default;
};

}  // namespace chiselry
