#pragma once
// The workshop as the game builds it, playing one model from the test template: on the first frame the
// engine starts the level and the sculpting phase makes the model, lays out its elements and focuses the
// first one. Strikes go through the phase, the way the pointer triggers them: lunge, burst, spring back,
// then the next focus.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/workshop_scene.h"
#include "game/game_engine.h"
#include "level/sculpture_model.h"
#include "platform/analytics.h"
#include "game/engine_scene.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/scene.h"
#include "sculpting/chisel.h"
#include "sculpting/sculpting_gameplay.h"
#include "sculpting/single_element.h"
#include "sculpting/small_part.h"
#include "sculpting/test_model.h"

namespace chiselry::sculpttest {

inline constexpr float kDt = 1 / 60.0f;

struct CarvingScene {
    CarvingScene() { scene.SetAnalytics(&analytics); }

    // The workshop on a fresh model of `options`, its phase node turned by `rotation`, after the first
    // frame: the elements made, the turntable on the first section, the first element focused.
    SculptureModel& Spawn(const TestModelOptions& options = {}, Quat rotation = kIdentity) {
        modelTemplate = MakeTestModelTemplate(options);
        workshop = BuildWorkshop(scene, {.assetsDir = CHISELRY_ASSETS_DIR, .models = {modelTemplate}, .currentModelIndex = 0});
        EXPECT_TRUE(workshop.playable());
        engine = workshop.engine.get();
        phase = workshop.sculpting.get();
        chisel = workshop.chisel.get();
        Node& place = *phase->newModelPos;
        place.SetRotation(rotation * place.rotation());
        scene.RunFrame(kDt);
        model = phase->model;
        EXPECT_TRUE(model);
        return *model;
    }

    void Seconds(float s) {
        for (int i = 0, n = static_cast<int>(std::lround(s / kDt)); i < n; ++i) scene.RunFrame(kDt);
    }

    // Strikes the focused element and waits until the chisel is free again.
    void Strike() {
        ASSERT_TRUE(phase->StrikeFocused());
        for (float t = 0; chisel->IsHitting() && t < 5; t += kDt) scene.RunFrame(kDt);
    }

    // Strikes whatever is focused, waiting out the turns, until the phase finishes; gives up after a minute
    // of game time. Returns the number of strikes.
    int CarveAll() {
        int strikes = 0;
        for (float t = 0; !finished() && t < 60; t += kDt) {
            if (phase->focusedElement() && !chisel->IsHitting()) {
                Strike();
                ++strikes;
            } else {
                scene.RunFrame(kDt);
            }
        }
        return strikes;
    }

    [[nodiscard]] int finishedCount() const { return gametest::CountEvents(analytics, RecordingAnalytics::Kind::LevelComplete); }
    [[nodiscard]] bool finished() const { return finishedCount() > 0; }
    [[nodiscard]] int errors() const { return gametest::ErrorCount(log); }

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
    [[nodiscard]] const Ref<SingleElement>& focused() const { return phase->focusedElement(); }

    // The log and the analytics outlive the scene.
    MemoryLogSink log;
    RecordingAnalytics analytics;
    Scene scene;
    Workshop workshop;
    GameEngine* engine = nullptr;
    SculptingGameplay* phase = nullptr;
    Chisel* chisel = nullptr;
    ModelTemplateRef modelTemplate;
    Ref<SculptureModel> model;
    std::vector<Ref<SmallPart>> thrown;  // the chips of bursts a test sets off itself
};

[[nodiscard]] inline float Yaw(const Node& n) { return n.eulerAngles().y; }
// Equal as angles, within a hundredth of a degree.
#define EXPECT_ANGLE(actual, expected) EXPECT_NEAR(DeltaAngle((expected), (actual)), 0, 0.01f)

}  // namespace chiselry::sculpttest
