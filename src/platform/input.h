#pragma once
// The one pointer (mouse or touch). The window or a test feeds raw states at any time; the frame takes
// one snapshot at its start. A press and release that arrive between two frames are both seen, one frame
// apart, so no click is lost.

#include <array>
#include <cstdint>

#include "platform/math.h"

namespace chiselry {

struct PointerSnapshot {
    bool pressed = false;   // went down this frame
    bool held = false;      // is down
    bool released = false;  // went up this frame
    Vec2 position{0, 0};    // screen pixels, origin bottom-left
};

class Input {
public:
    // Feed the current raw state (screen pixels, origin bottom-left).
    void SetPointer(bool down, Vec2 position);
    void MovePointer(Vec2 position) { SetPointer(lastFed_.down, position); }

    [[nodiscard]] const PointerSnapshot& pointer() const { return snapshot_; }
    void TakeSnapshot();

private:
    struct Raw {
        bool down = false;
        Vec2 position{0, 0};
    };
    static constexpr int kQueue = 16;
    std::array<Raw, kQueue> queue_{};
    int head_ = 0, count_ = 0;
    Raw lastFed_;
    Raw current_;
    PointerSnapshot snapshot_;
};

}  // namespace chiselry
