#pragma once
// Timed routines as C++20 coroutines.
//
//   Routine Door::Open() {
//       co_await WaitSeconds(0.5f);   // resumes on the first frame whose game time has passed the wait
//       co_await NextFrame();         // resumes on the next frame
//       co_await Swing();             // a nested routine: same owner, starts at once, and this one goes
//       co_await tweens.Move(node, to, 0.3f);  // resumes when the tween ends (true) or dies (false)
//       co_await button.onClick;      // resumes at the next click (any Event); a Signal likewise
//   }                                 // on in the same frame the nested one ends
//   StartRoutine(Open());             // runs the first step now; the routine belongs to this component
//
// A routine's coroutine must not be a capturing lambda (the captures die with the lambda); use member
// functions, or free functions taking their inputs by value.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>

namespace chiselry {

class Component;
class RoutineScheduler;

// Frames come from a free-list pool, so starting routines in steady play does not touch the heap.
struct RoutineFramePool {
    static void* Allocate(std::size_t size);
    static void Release(void* p, std::size_t size) noexcept;
};

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        uint32_t slot = 0;
        std::coroutine_handle<> continuation;  // the routine awaiting this one, if nested

        Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        [[noreturn]] void unhandled_exception() const noexcept;

        static void* operator new(std::size_t size) { return RoutineFramePool::Allocate(size); }
        static void operator delete(void* p, std::size_t size) noexcept { RoutineFramePool::Release(p, size); }
    };

    // `co_await child()` runs the child nested in the awaiting routine.
    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    NestedAwaiter operator co_await() const& noexcept { return {handle_}; }
    NestedAwaiter operator co_await() const&& noexcept { return {handle_}; }

    [[nodiscard]] bool valid() const { return static_cast<bool>(handle_); }
    [[nodiscard]] bool done() const { return !handle_ || handle_.done(); }

private:
    friend class RoutineScheduler;
    explicit Routine(Handle h) : handle_(h) {}
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }
    Handle handle_;
};

// Waits a number of seconds of game time; 0 (or less) means the next frame.
// Both are defined inline at the end of routine_scheduler.h: they run on every wait.
struct WaitSeconds {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    inline void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits until a moment of game time: at once when it has come, else until the first frame whose time has
// passed it. Several steps timed from one start keep their own times this way, however the frames fall.
struct WaitUntilTime {
    double time;
    explicit WaitUntilTime(double t) : time(t) {}
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h) const noexcept;  // false: the time has come, go straight on
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    inline void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Wakes one parked routine (see RoutineScheduler::Park); once the routine has gone on or stopped, waking is
// harmless.
struct RoutineWaker {
    RoutineScheduler* scheduler = nullptr;
    uint32_t slot = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return scheduler != nullptr; }
    void Wake(bool result) const;
};

// The common part of awaiters that park a routine until an outside event wakes it: ParkRoutine in
// await_suspend, WakeResult in await_resume.
struct ParkedRoutine {
    RoutineScheduler* scheduler = nullptr;
    uint32_t slot = 0;
    RoutineWaker Park(Routine::Handle h);
    [[nodiscard]] Component* owner() const;
    [[nodiscard]] bool WakeResult() const;
};

// Names one started routine, for StopRoutine; stale handles are harmless.
struct RoutineHandle {
    uint32_t slot = 0;
    uint32_t generation = 0;
    [[nodiscard]] bool valid() const { return generation != 0; }
};

}  // namespace chiselry

// The scheduler needs only what is declared above; the inline waits above need the scheduler.
#include "platform/routine_scheduler.h"
