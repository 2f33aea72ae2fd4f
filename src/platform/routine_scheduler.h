#pragma once
// Runs the routines of one scene. Each started routine has a slot; the waiting list keeps slots in the
// order their waits began, so routines due in the same frame resume in that order.

#include <cstdint>
#include <vector>

#include "platform/object.h"
#include "platform/routine.h"

namespace chiselry {

class Component;

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // Game time and frame, kept by the scene.
    void SetClock(double time, uint64_t frame) {
        time_ = time;
        frame_ = frame;
    }

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component& owner);
    // Resumes every routine whose wait is over (frame phase 5).
    void ResumeDue();

    [[nodiscard]] int running() const { return liveCount_; }
    [[nodiscard]] double time() const { return time_; }
    // Float durations (0.2f is a hair above 0.2) would otherwise miss the frame they name by one.
    static constexpr double kDueTolerance = 1e-5;

    // Used by the awaiters of outside events (a tween's end, a click, a signal): the running step parks
    // the routine, and the event wakes it through the returned waker, which is harmless once stale.
    [[nodiscard]] RoutineWaker Park(uint32_t slot, std::coroutine_handle<> leaf) {
        slots_[slot].leaf = leaf;
        details_[slot].parked = true;
        return {this, slot, slots_[slot].generation};
    }
    // Resumes a parked routine at once; `result` is what its co_await returns.
    void Wake(uint32_t slot, uint32_t generation, bool result);
    [[nodiscard]] bool WakeResult(uint32_t slot) const { return details_[slot].wakeResult; }
    [[nodiscard]] Component* OwnerOf(uint32_t slot) const { return details_[slot].owner; }

    // Used by the wait awaiters: notes where and how long the routine waits; the step that is running
    // queues it when it returns (this stays small, as it runs on every wait).
    void WaitUntil(uint32_t slot, std::coroutine_handle<> leaf, double wait) {
        Slot& s = slots_[slot];
        s.leaf = leaf;
        s.wakeTime = time_ + wait;
        s.earliestFrame = frame_ + 1;
        s.waitPending = true;
    }

private:
    // What resuming a routine reads and writes, 32 bytes a slot; the rest of the slot is in SlotDetails.
    struct Slot {
        std::coroutine_handle<> leaf;  // the innermost nested routine, where the wait is
        double wakeTime = 0;
        uint64_t earliestFrame = 0;
        uint32_t generation = 1;
        bool running = false;
        bool stopRequested = false;
        bool waitPending = false;  // the running step has reached a wait
    };
    struct SlotDetails {
        Routine::Handle root;
        Component* owner = nullptr;
        bool inUse = false;
        bool parked = false;  // waits for an outside event
        bool wakeResult = false;
    };
    struct Waiting {
        uint32_t slot;
        uint32_t generation;
    };

    // Runs one step. The wait it reaches queues on later_ while ResumeDue runs (which a step that starts or
    // wakes a routine may be inside of), else on waiting_.
    template <bool kInResumeDue>
    [[gnu::always_inline]] inline void Resume(uint32_t index);
    void Finish(uint32_t index);  // destroys the frame and frees the slot
    void RequestStop(uint32_t index);

    std::vector<Slot> slots_;
    std::vector<SlotDetails> details_;  // by slot, as slots_
    std::vector<uint32_t> free_;
    std::vector<Waiting> waiting_;
    std::vector<Waiting> due_;    // scratch of ResumeDue, kept to avoid allocating each frame
    std::vector<Waiting> later_;  // waits begun during ResumeDue
    bool resuming_ = false;
    double time_ = 0;
    uint64_t frame_ = 0;
    int liveCount_ = 0;
};

inline void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.scheduler->WaitUntil(p.slot, h, static_cast<double>(seconds));
}

inline void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.scheduler->WaitUntil(p.slot, h, 0.0);
}

}  // namespace chiselry
