#pragma once
// The workshop on the real interface, built the way the workshop tests need it, and a finger on the
// pointer. A test calls the set-up pieces in its own order (the scene updates in creation order), then
// drags the chisel: the finger presses on a touch surface on layer 8 between the camera and the block,
// and the chisel moves twice the finger's travel over it.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/interface_builder.h"
#include "game/engine_scene.h"
#include "game/game_engine.h"
#include "game/game_scene.h"
#include "platform/analytics.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/physics/box_collider.h"
#include "platform/scene.h"
#include "platform/store/memory_preference_store.h"
#include "progress/player_values.h"
#include "screens/gui_controller.h"
#include "sculpting/chisel.h"
#include "sculpting/sculpting_gameplay.h"
#include "sound/build_sound_engine.h"
#include "sound/sound_engine.h"

namespace chiselry::contenttest {

inline constexpr float kDt = 1 / 60.0f;
inline constexpr float kTouchFaceZ = -3.55f;  // the near face of the touch surface
inline constexpr Vec3 kCarvingCamera{0, 2.5f, -8};

class CarvingDriver : public ::testing::Test {
protected:
    // --- the set-up
    // Stored values from `store` (a fresh memory store unless the test brought one), player values, the
    // sound engine over `banks`, the real interface and the engine on it.
    GameInterface AddWorkshop(const std::vector<SoundBankSetup>& banks) {
        if (!store) store = std::make_unique<MemoryPreferenceStore>();
        scene.SetPreferences(store.get());
        AddPlayerVals(scene.CreateNode("player"));
        sound = &BuildSoundEngine(scene.CreateNode("sound"), banks);
        GameInterface ui = BuildGameInterface(scene);
        gui = ui.gui.get();
        engine = &scene.CreateNode("engine").Add<GameEngine>();
        engine->guiController = gui;
        return ui;
    }
    // The engine's first phase, on an inactive node of its own.
    void AddSculptingPhase() {
        Node& node = scene.CreateNode("sculpting");
        node.SetActive(false);
        sculpting = &node.Add<SculptingGameplay>();
        sculpting->newModelPos = &node.AddChild("newModelPos");
        engine->gameplays[0] = sculpting;
    }
    // The sculpting phase's workshop, its viewpoints and the chisel it drives.
    void FitOutSculpting(Node& workshop) {
        sculpting->workshopScene = &workshop;
        sculpting->startCamPos = &Viewpoint("startCam", {0, 4, -10}, {10, 0, 0});
        sculpting->sculptingCamPos = &Viewpoint("sculptingCam", kCarvingCamera, {0, 0, 0});
        sculpting->chiselStartPos = &Viewpoint("chiselStart", {0, 5, -2.5f}, {0, 0, 0});
        sculpting->chiselSculptPos = &Viewpoint("chiselSculpt", {0, 2.5f, -2.5f}, {20, 0, 0});
        chisel = &scene.CreateNode("chisel").Add<Chisel>();
        chisel->aimPos = &chisel->node().AddChild("aim");
        chisel->aimPos->SetLocalPosition({0, 0, 0.4f});
        sculpting->chisel = chisel;
    }
    // Scripted stand-ins for the engine's phases 1 to `last`.
    void AddScriptedPhases(int last) {
        for (int i = 1; i <= last; ++i) {
            Node& node = scene.CreateNode("phase" + std::to_string(i));
            node.SetActive(false);
            auto& phase = node.Add<gametest::ScriptedPhase>();
            phase.gameplayType = static_cast<GameplayType>(i);
            phase.newModelPos = &node.AddChild("newModelPos");
            engine->gameplays[static_cast<size_t>(i)] = &phase;
        }
    }
    void AddView() { cam = &gametest::AddView(scene, *engine); }
    // Under `parent`, or a scene root when there is none.
    Node& AddTouchSurface(Node* parent) {
        Node& surface = scene.CreateNode("touchSurface", parent);
        surface.layer = 8;
        surface.SetPosition({0, 2.5f, kTouchFaceZ + 0.05f});
        surface.Add<BoxCollider>().size = {40, 40, 0.1f};
        return surface;
    }
    Node& Viewpoint(const std::string& name, Vec3 position, Vec3 euler) {
        Node& node = scene.CreateNode(name);
        node.SetPosition(position);
        node.SetEulerAngles(euler);
        return node;
    }

    // --- time
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.RunFrame(kDt);
    }
    void Seconds(float s) { Frames(static_cast<int>(std::lround(s / kDt))); }

    // --- the finger
    [[nodiscard]] Vec3 SurfacePoint(Vec2 screen) const {
        const Ray ray = cam->ScreenPointToRay(screen);
        return ray.GetPoint((kTouchFaceZ - ray.origin.z) / ray.direction.z);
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
    SoundEngine* sound = nullptr;
    GUIController* gui = nullptr;
    GameEngine* engine = nullptr;
    SculptingGameplay* sculpting = nullptr;
    Chisel* chisel = nullptr;
    Camera* cam = nullptr;
    Vec2 pointer{540, 960};
};

}  // namespace chiselry::contenttest
