/*
 * Supplies the out-of-line parts of the routine coroutines: frame memory, hand-over between nested
 * routines, and parking or timed waits. A nested child takes its parent's scheduler and slot, so a
 * wait at any depth is recorded on the one slot of the started routine. Freed frames go onto
 * unlocked lists shared by the whole process, so routines must stay on one thread.
 */
#include "platform/routine.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "platform/routine_scheduler.h"

namespace chiselry {
namespace {

// Size classes of 64 bytes up to 4 KiB; larger frames go to the heap.
constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 64;

struct FreeBlock {
    FreeBlock* next;
};

std::array<FreeBlock*, kClasses>& freeLists() {
    static std::array<FreeBlock*, kClasses> lists{};
    return lists;
}

// Rounds up: 64 bytes give class 1, 65 give class 2, and 4032 give class 63, the last one pooled.
std::size_t classOf(std::size_t size) { return (size + kGrain - 1) / kGrain; }

}  // namespace

void* RoutineFramePool::Allocate(std::size_t size) {
    const std::size_t c = classOf(size);
    if (c >= kClasses) return ::operator new(size);
    FreeBlock*& head = freeLists()[c];
    if (head) {
        FreeBlock* b = head;
        head = b->next;
        return b;
    }
    return ::operator new(c * kGrain);
}

// The size must be the one given to Allocate, since it alone picks the list.
void RoutineFramePool::Release(void* p, std::size_t size) noexcept {
    const std::size_t c = classOf(size);
    if (c >= kClasses) {
        ::operator delete(p);
        return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    b->next = freeLists()[c];
    freeLists()[c] = b;
}

void Routine::promise_type::unhandled_exception() const noexcept {
    std::fprintf(stderr, "a routine threw an exception; routines must not throw\n");
    std::abort();
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    // Returning the handle resumes the parent without deepening the stack; a root returns to its
    // resumer.
    if (auto parent = h.promise().continuation) return parent;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
    promise_type& p = child.promise();
    p.scheduler = parent.promise().scheduler;
    p.slot = parent.promise().slot;
    p.continuation = parent;
    return child;
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.release();
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

RoutineWaker ParkedRoutine::Park(Routine::Handle h) {
    auto& p = h.promise();
    scheduler = p.scheduler;
    slot = p.slot;
    return scheduler->Park(slot, h);
}

Component* ParkedRoutine::owner() const { return scheduler ? scheduler->OwnerOf(slot) : nullptr; }

bool ParkedRoutine::WakeResult() const { return scheduler && scheduler->WakeResult(slot); }

bool WaitUntilTime::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    const double wait = time - p.scheduler->time();
    // With time 2.0 and a clock at 1.999995, the wait of 0.000005 is within tolerance, so the
    // routine continues without suspending.
    if (wait <= RoutineScheduler::kDueTolerance) return false;
    p.scheduler->WaitUntil(p.slot, h, wait);
    return true;
}

}  // namespace chiselry
