#pragma once
// The least of a workshop that lets a model be carved: stored values and the interface for the engine the
// phase reports to (its node kept inactive, so it does not start a level by itself), the sculpting phase
// with a chisel, and a model from the test template prepared for sculpting. Strikes are done the way the
// chisel ends them: the burst, then the next focus once the spring-back is over.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_engine.h"
#include "game/game_scene.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/scene.h"
#include "progress/player_values.h"
#include "sculpting/chisel.h"
#include "sculpting/sculpture_model.h"
#include "sculpting/sculpting_gameplay.h"
#include "sculpting/single_element.h"
#include "sculpting/small_part.h"
#include "sculpting/test_model.h"

namespace chiselry::sculpttest {

inline constexpr float kDt = 1 / 60.0f;

struct CarvingScene {
    CarvingScene() {
        AddPlayerVals(scene.CreateNode("player"));
        gui = &gametest::BuildInterface(scene);
        Node& engineNode = scene.CreateNode("engine");
        engineNode.SetActive(false);
        engine = &engineNode.Add<GameEngine>();
        engine->guiController = gui;
        GameEngine::instance = engine;
        phase = &scene.CreateNode("sculpting").Add<SculptingGameplay>();
        Node& chiselNode = scene.CreateNode("chisel");
        chisel = &chiselNode.Add<Chisel>();
        chisel->aimPos = &chiselNode.AddChild("aim");
        phase->chisel = chisel;
    }

    // A fresh model at `rotation`, its elements made and the turntable on the first section.
    SculptureModel& Spawn(const TestModelOptions& options = {}, Quat rotation = kIdentity) {
        modelTemplate = MakeTestModelTemplate(options);
        model = &modelTemplate->Instantiate(scene, Vec3(0), rotation);
        phase->sculp = model;
        model->PrepareForSculpting(*phase);
        return *model;
    }

    void Seconds(float s) {
        for (int i = 0, n = static_cast<int>(s / kDt + 0.5f); i < n; ++i) scene.RunFrame(kDt);
    }

    void Strike() {
        model->GetFocused()->DestroyElem();
        Seconds(0.5f);
        phase->SelectNextElem();
    }

    // Strikes whatever is focused, waiting out the turns, until the phase finishes; gives up after a minute
    // of game time. Returns the number of strikes.
    int CarveAll() {
        int strikes = 0;
        for (float t = 0; !finished() && t < 60; t += kDt) {
            if (model->GetFocused()) {
                Strike();
                ++strikes;
            } else {
                scene.RunFrame(kDt);
            }
        }
        return strikes;
    }

    [[nodiscard]] int finishedCount() const {
        int n = 0;
        for (const auto& e : log.entries) n += e.line.starts_with("Reporting lev completed");
        return n;
    }
    [[nodiscard]] bool finished() const { return finishedCount() > 0; }
    [[nodiscard]] int errors() const {
        int n = 0;
        for (const auto& e : log.entries) n += e.level == LogLevel::Error;
        return n;
    }

    // Chips in the order they were thrown.
    [[nodiscard]] std::vector<Node*> chips() const {
        std::vector<Node*> out;
        for (const auto& root : scene.roots())
            if (root->Get<SmallPart>()) out.push_back(root.get());
        return out;
    }
    [[nodiscard]] int elementCount() const {
        std::vector<SingleElement*> found;
        model->node().GetAllInChildren<SingleElement>(found, true);
        return static_cast<int>(found.size());
    }

    MemoryLogSink log;
    Scene scene;
    GUIController* gui = nullptr;
    GameEngine* engine = nullptr;
    SculptingGameplay* phase = nullptr;
    Chisel* chisel = nullptr;
    ModelTemplateRef modelTemplate;
    Ref<SculptureModel> model;
};

[[nodiscard]] inline float Yaw(const Node& n) { return n.eulerAngles().y; }
// Equal as angles, within a hundredth of a degree.
#define EXPECT_ANGLE(actual, expected) EXPECT_NEAR(DeltaAngle((expected), (actual)), 0, 0.01f)

}  // namespace chiselry::sculpttest
