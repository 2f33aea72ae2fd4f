#pragma once
// Pieces for the game-flow tests: a model template built in code, a phase that does what the test tells
// it to, and the production interface.

#include <memory>
#include <string>

#include "content/interface_builder.h"
#include "level/custom_gameplay.h"
#include "game/game_engine.h"
#include "level/gameplay_host.h"
#include "platform/image.h"
#include "platform/node.h"
#include "platform/rect_transform.h"
#include "platform/scene.h"
#include "platform/template.h"
#include "platform/text.h"
#include "screens/gui_controller.h"
#include "screens/hints_canvas.h"
#include "screens/in_game_screen.h"
#include "screens/tools_bar.h"
#include "screens/win_screen.h"
#include "ui/ui_canvas.h"
#include "level/model_template.h"
#include "level/sculpture_model.h"

namespace chiselry::gametest {

// A root carrying the SculptureModel, with a turntable under it.
inline ModelTemplateRef TestModel(const std::string& name, GameplayType lastArtGameplay) {
    auto model = std::make_shared<ModelTemplate>();
    model->settings.modelName = name;
    model->settings.lastArtGameplay = lastArtGameplay;
    model->recipe = Template(name, [](Node& root) {
        SculptureModel& sculpture = root.Add<SculptureModel>();
        sculpture.basePos = &root.AddChild("basePos");
    });
    return model;
}

// A phase that finishes, lets the player finish and counts its steps when the test says so. The first
// phase of a level makes the model the way the sculpting phase does; the others take it over. Base is
// CustomGameplay, or a concrete phase when a test needs its fields (its own activation is not run).
template <class Base>
class ScriptedPhaseOf final : public Base {
public:
    bool makesModel = false;
    bool finishOnInput = false;  // finishes inside the engine's per-frame call
    int moreSteps = 0;           // steps left after the current one
    float completion = 0;

    int inputs = 0;
    int activations = 0;
    int deactivations = 0;
    int confirmedSteps = 0;
    int playedSteps = 0;

    void HandleInput() override {
        ++inputs;
        if (finishOnInput) {
            finishOnInput = false;
            Finish();
        }
    }
    void Activate() override {
        CustomGameplay::Activate();
        ++activations;
        if (makesModel)
            this->InitModel();
        else
            this->SetModel(this->host().SculptedModel());
    }
    void Deactivate() override {
        CustomGameplay::Deactivate();
        ++deactivations;
    }
    void ConfirmCurrentStep() override { ++confirmedSteps; }
    void PlayNextStep() override {
        ++playedSteps;
        --moreSteps;
    }
    bool HasMoreSteps() override { return moreSteps > 0; }
    float GetCompletionFactor() override { return completion; }

    void Finish() { this->OnFinished(this->model); }
    void CanFinish() { this->OnPlayerCanFinish(this->model); }
    [[nodiscard]] bool finished() const { return this->workFinished_; }
};
using ScriptedPhase = ScriptedPhaseOf<CustomGameplay>;

// The production interface, for the engine to talk to.
inline GameInterface BuildInterface(Scene& scene) { return BuildGameInterface(scene); }

}  // namespace chiselry::gametest
