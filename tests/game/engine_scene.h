#pragma once
// Small pieces every scene with a game engine is built from, in the game-flow and workshop tests: silent
// clips for the sound banks, the engine's camera rig, the analytics events and the log's errors.

#include <memory>
#include <string>

#include "game/game_engine.h"
#include "platform/analytics.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/scene.h"
#include "level/camera_mover.h"

namespace chiselry::gametest {

using Event = RecordingAnalytics::Event;

[[nodiscard]] inline Event Started(const std::string& level, int coins) { return {RecordingAnalytics::Kind::LevelStarted, level, coins}; }
[[nodiscard]] inline Event Complete(const std::string& level, int coins) { return {RecordingAnalytics::Kind::LevelComplete, level, coins}; }

// A clip with a name and a length and no samples: enough for a sound bank to play it.
[[nodiscard]] inline AudioClipRef Clip(std::string name, float length) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->length = length;
    return clip;
}

// The engine's camera on a node of its own, with the moved camera that carries it between viewpoints.
inline Camera& AddView(Scene& scene, GameEngine& engine) {
    Node& view = scene.CreateNode("view");
    engine.cameraMover = &view.Add<CameraMover>();
    Camera& cam = view.Add<Camera>();
    engine.viewCamera = &cam;
    return cam;
}

[[nodiscard]] inline int CountEvents(const RecordingAnalytics& analytics, RecordingAnalytics::Kind kind) {
    int n = 0;
    for (const auto& e : analytics.events) n += e.kind == kind;
    return n;
}

[[nodiscard]] inline int ErrorCount(const MemoryLogSink& log) {
    int n = 0;
    for (const auto& e : log.entries) n += e.level == LogLevel::Error;
    return n;
}

}  // namespace chiselry::gametest
