#pragma once
// An event list: listeners bound by the scene, invoked in order without arguments. A routine can also
// `co_await` an event: it resumes at the next invocation, after the listeners.
#include <functional>
#include <utility>
#include <vector>

#include "platform/routine.h"

namespace chiselry {

class Event {
public:
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    [[nodiscard]] bool empty() const { return listeners_.empty(); }
    // Listeners added while it runs wait for the next invocation.
    void Invoke() const {
        const size_t n = listeners_.size();
        for (size_t i = 0; i < n; ++i) listeners_[i]();
        if (waiters_.empty()) return;
        // A woken routine may await this event again: that wait is for the next invocation.
        auto waking = std::exchange(waiters_, {});
        for (const RoutineWaker& w : waking) w.Wake(true);
    }

    struct Awaiter : ParkedRoutine {
        const Event* event;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Routine::Handle h) { event->waiters_.push_back(Park(h)); }
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const noexcept { return Awaiter{{}, this}; }

private:
    std::vector<std::function<void()>> listeners_;
    mutable std::vector<RoutineWaker> waiters_;
};

}  // namespace chiselry
