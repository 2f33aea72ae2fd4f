#pragma once
// The workshop as the game builds it, on levels of the test model, and a finger on the pointer. The
// finger presses on the workshop's touch surface (layer 8, between the camera and the block), and the
// chisel moves twice the finger's travel over it.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/workshop_scene.h"
#include "game/game_engine.h"
#include "game/game_scene.h"
#include "platform/analytics.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/physics/collider.h"
#include "platform/scene.h"
#include "platform/store/memory_preference_store.h"
#include "screens/gui_controller.h"
#include "sculpting/chisel.h"
#include "sculpting/sculpting_gameplay.h"
#include "sound/sound_engine.h"

namespace chiselry::contenttest {

inline constexpr float kDt = 1 / 60.0f;

class CarvingDriver : public ::testing::Test {
protected:
    // --- the set-up
    // The workshop on `models` (the sounds from the shipped assets), stored values from `store` (a fresh
    // memory store unless the test brought one). The first frame is not run yet.
    void BuildWorkshopOn(std::vector<ModelTemplateRef> models) {
        if (!store) store = std::make_unique<MemoryPreferenceStore>();
        scene.SetPreferences(store.get());
        scene.SetAnalytics(&analytics);
        workshop = BuildWorkshop(scene, {.assetsDir = CHISELRY_ASSETS_DIR, .models = std::move(models)});
        ASSERT_TRUE(workshop.playable());
        engine = workshop.engine.get();
        gui = workshop.ui.gui.get();
        sculpting = workshop.sculpting.get();
        chisel = workshop.chisel.get();
        cam = workshop.viewCamera.get();
        surface = workshop.touchSurface.get();
        sound = scene.services().Find<SoundEngine>();
    }
    // The workshop has no spraying or painting phase: scripted stand-ins take places 1 and 2, and the
    // levels become `models`, which may need them.
    void StandInForArtPhases(std::vector<ModelTemplateRef> models) {
        for (int i = 1; i <= 2; ++i) {
            Node& node = scene.CreateNode("phase" + std::to_string(i));
            node.SetActive(false);
            auto& phase = node.Add<gametest::ScriptedPhase>();
            phase.gameplayType = static_cast<GameplayType>(i);
            phase.newModelPos = &node.AddChild("newModelPos");
            engine->gameplays[static_cast<size_t>(i)] = &phase;
        }
        engine->modelTemplates = std::move(models);
    }

    // --- time
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.RunFrame(kDt);
    }
    void Seconds(float s) { Frames(static_cast<int>(std::lround(s / kDt))); }

    // --- the finger
    // The near face of the touch surface, where the finger's rays meet it.
    [[nodiscard]] float touchFaceZ() const { return surface->Get<Collider>()->bounds().min.z; }
    [[nodiscard]] Vec3 SurfacePoint(Vec2 screen) const {
        const Ray ray = cam->ScreenPointToRay(screen);
        return ray.GetPoint((touchFaceZ() - ray.origin.z) / ray.direction.z);
    }
    [[nodiscard]] Vec2 ScreenOf(Vec3 world) const { return Vec2(cam->WorldToScreenPoint(world)); }
    void Hold(Vec2 at) {
        pointer = at;
        scene.input().SetPointer(true, at);
        Frames(1);
    }
    void Release() {
        scene.input().SetPointer(false, pointer);
        Frames(1);
    }
    // One frame of steering the line of sight through the chisel's aim point onto `target`: the finger
    // moves by half the miss on the touch surface, which the chisel doubles.
    void SteerToward(Vec3 target) {
        const Vec3 c = cam->node().position();
        const Vec3 a = chisel->aimPos->position();
        Vec3 miss = c + (target - c) * ((a.z - c.z) / (target.z - c.z)) - a;
        miss.z = 0;
        Hold(ScreenOf(SurfacePoint(pointer) + 0.5f * miss));
    }

    // The log, the store and the analytics outlive the scene.
    MemoryLogSink log;
    std::unique_ptr<PreferenceStore> store;
    RecordingAnalytics analytics;
    Scene scene;
    Workshop workshop;
    SoundEngine* sound = nullptr;
    GUIController* gui = nullptr;
    GameEngine* engine = nullptr;
    SculptingGameplay* sculpting = nullptr;
    Chisel* chisel = nullptr;
    Camera* cam = nullptr;
    Node* surface = nullptr;
    Vec2 pointer{540, 960};
};

}  // namespace chiselry::contenttest
