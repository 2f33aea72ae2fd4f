#include "platform/input.h"

namespace chiselry {

void Input::SetPointer(bool down, Vec2 position) {
    const Raw raw{down, position};
    // Consecutive moves without a button change collapse into one entry.
    if (count_ > 0) {
        Raw& last = queue_[static_cast<size_t>((head_ + count_ - 1) % kQueue)];
        if (last.down == down) {
            last.position = position;
            lastFed_ = raw;
            return;
        }
    }
    if (count_ == kQueue) {  // a flood of clicks between two frames: keep the newest
        head_ = (head_ + 1) % kQueue;
        --count_;
    }
    queue_[static_cast<size_t>((head_ + count_) % kQueue)] = raw;
    ++count_;
    lastFed_ = raw;
}

void Input::TakeSnapshot() {
    const bool wasDown = current_.down;
    if (count_ > 0) {
        current_ = queue_[static_cast<size_t>(head_)];
        head_ = (head_ + 1) % kQueue;
        --count_;
    }
    snapshot_.pressed = current_.down && !wasDown;
    snapshot_.released = !current_.down && wasDown;
    snapshot_.held = current_.down;
    snapshot_.position = current_.position;
}

}  // namespace chiselry
