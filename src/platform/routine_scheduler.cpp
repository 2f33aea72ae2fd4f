#include "platform/routine_scheduler.h"

#include "platform/assert.h"
#include "platform/component.h"
#include "platform/log.h"

namespace chiselry {

RoutineScheduler::~RoutineScheduler() {
    for (SlotDetails& d : details_)
        if (d.inUse) d.root.destroy();
}

template <bool kInResumeDue>
inline void RoutineScheduler::Resume(uint32_t index) {
    {
        Slot& s = slots_[index];
        s.running = true;
        s.leaf.resume();
    }
    // The step may have started routines, so the slot vector may have moved.
    Slot& s = slots_[index];
    s.running = false;
    if (s.waitPending && !s.stopRequested) {
        s.waitPending = false;
        // Waits that begin during ResumeDue queue up behind every older one, so the list stays in the order
        // the waits began.
        (kInResumeDue || resuming_ ? later_ : waiting_).push_back({index, s.generation});
    } else if (s.stopRequested || details_[index].root.done()) {
        Finish(index);
    }
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    CHISELRY_ASSERT(routine.valid(), "StartRoutine: the routine was moved from or already started");
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
        details_.emplace_back();
    }
    Slot& s = slots_[index];
    SlotDetails& d = details_[index];
    d.root = routine.release();
    d.owner = &owner;
    d.inUse = true;
    s.leaf = d.root;
    s.stopRequested = false;
    d.root.promise().scheduler = this;
    d.root.promise().slot = index;
    ++owner.routineCount_;
    ++liveCount_;
    const RoutineHandle handle{index, s.generation};
    Resume<false>(index);
    return handle;
}

void RoutineScheduler::Finish(uint32_t index) {
    Slot& s = slots_[index];
    SlotDetails& d = details_[index];
    Routine::Handle root = d.root;
    Component* owner = d.owner;
    // A new generation makes every handle and waiting entry of the finished routine stale.
    const uint32_t next = s.generation + 1 == 0 ? 1 : s.generation + 1;
    s = Slot{};
    d = SlotDetails{};
    s.generation = next;
    free_.push_back(index);
    --owner->routineCount_;
    --liveCount_;
    root.destroy();  // runs destructors of the routine's locals; nested frames go with it
}

void RoutineScheduler::RequestStop(uint32_t index) {
    Slot& s = slots_[index];
    if (s.running) {
        s.stopRequested = true;  // it is on the stack; finish it when its step returns
        return;
    }
    Finish(index);
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (handle.slot >= slots_.size()) return;
    if (!details_[handle.slot].inUse || slots_[handle.slot].generation != handle.generation) return;
    RequestStop(handle.slot);
}

void RoutineScheduler::StopAll(const Component& owner) {
    if (owner.routineCount_ == 0) return;
    for (uint32_t i = 0; i < slots_.size(); ++i)
        if (details_[i].inUse && details_[i].owner == &owner && !slots_[i].stopRequested) RequestStop(i);
}

void RoutineScheduler::Wake(uint32_t slot, uint32_t generation, bool result) {
    if (slot >= slots_.size()) return;
    const Slot& s = slots_[slot];
    SlotDetails& d = details_[slot];
    if (!d.inUse || s.generation != generation || !d.parked || s.stopRequested) return;
    CHISELRY_ASSERT(!s.running, "RoutineScheduler: a routine woken while it runs");
    d.parked = false;
    d.wakeResult = result;
    Resume<false>(slot);
}

void RoutineWaker::Wake(bool result) const {
    if (scheduler) scheduler->Wake(slot, generation, result);
}

void RoutineScheduler::ResumeDue() {
    due_.swap(waiting_);
    waiting_.clear();
    resuming_ = true;
    for (const Waiting w : due_) {
        const Slot& s = slots_[w.slot];
        // A routine stopped while it waited finished at once (only a running one finishes later), which
        // left its entry a generation behind.
        if (s.generation != w.generation) continue;
        if (frame_ < s.earliestFrame || time_ + kDueTolerance < s.wakeTime)
            waiting_.push_back(w);
        else
            Resume<true>(w.slot);
    }
    resuming_ = false;
    due_.clear();
    if (waiting_.empty())
        waiting_.swap(later_);
    else
        waiting_.insert(waiting_.end(), later_.begin(), later_.end());
    later_.clear();
}

}  // namespace chiselry
