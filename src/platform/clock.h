#pragma once
#include <cstdint>

namespace chiselry {

// Game time of one scene. Kept in double so long sessions don't drift; handed out as float seconds.
struct Clock {
    double time = 0;
    float deltaTime = 0;
    uint64_t frameCount = 0;
    int targetFrameRate = 60;
    float fixedDeltaTime = 0.02f;

    [[nodiscard]] float now() const { return static_cast<float>(time); }
};

struct Screen {
    int width = 1080;
    int height = 1920;
    [[nodiscard]] float aspect() const { return static_cast<float>(width) / static_cast<float>(height); }
};

}  // namespace chiselry
