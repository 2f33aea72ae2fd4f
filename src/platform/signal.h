#pragma once
// A one-shot signal between two sequences: routines that `co_await` it resume when it fires; once fired,
// awaiting it goes straight on until Reset.
#include <utility>
#include <vector>

#include "platform/routine.h"

namespace chiselry {

class Signal {
public:
    void Fire() {
        if (fired_) return;
        fired_ = true;
        auto waking = std::exchange(waiters_, {});
        for (const RoutineWaker& w : waking) w.Wake(true);
    }
    void Reset() { fired_ = false; }
    [[nodiscard]] bool fired() const { return fired_; }

    struct Awaiter : ParkedRoutine {
        Signal* signal;
        bool await_ready() const noexcept { return signal->fired_; }
        void await_suspend(Routine::Handle h) { signal->waiters_.push_back(Park(h)); }
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() noexcept { return Awaiter{{}, this}; }

private:
    bool fired_ = false;
    std::vector<RoutineWaker> waiters_;
};

}  // namespace chiselry
