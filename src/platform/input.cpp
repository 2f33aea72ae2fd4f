#include "platform/input.h"

namespace chiselry {

void Input::SetPointer(bool down, Vec2 position) {
    const Raw raw{down, position};
    lastFed_ = raw;
    // A move without a button change rides on the newest state (the last queued one, or the current one when
    // the queue is empty), so it never holds back a press or release that follows it.
    Raw& newest = count_ > 0 ? queue_[static_cast<size_t>((head_ + count_ - 1) % kQueue)] : current_;
    if (newest.down == down) {
        newest.position = position;
        return;
    }
    if (count_ == kQueue) {  // a flood of clicks between two frames: keep the newest
        head_ = (head_ + 1) % kQueue;
        --count_;
    }
    queue_[static_cast<size_t>((head_ + count_) % kQueue)] = raw;
    ++count_;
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
