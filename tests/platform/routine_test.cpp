/*
 * Checks coroutines that a component starts and the scene resumes frame by frame. StartRoutine
 * runs the first step at once, and later steps run inside RunFrame when their wait is over. Small
 * routines write their progress to a step log with the frame number, which shows both order and
 * timing, and a live counter shows when their locals are destroyed. The tests cover wait lengths,
 * nesting, the ways to stop a routine, stale handles and starts made from within other routines.
 */
#include "platform/routine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/scene.h"

namespace chiselry {
namespace {

constexpr float kDt = 1 / 60.0f;

// Counts live instances, so a test can see that a stopped routine's locals were destroyed.
struct Probe {
    int* alive;
    explicit Probe(int* counter) : alive(counter) { ++*alive; }
    ~Probe() { --*alive; }
    // A copy would lower the counter when destroyed without having raised it, so the count would
    // no longer match the live instances.
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;
};

struct Host : Component {};

// Step log: "<what>@<frame>".
using Steps = std::vector<std::string>;

// Frame 0 is the time before the first RunFrame, so a step that runs directly in StartRoutine on a
// new scene is logged as "@0".
void Note(Steps* steps, const Scene* scene, const std::string& what) {
    steps->push_back(what + "@" + std::to_string(scene->clock().frameCount));
}

Routine WaitThenNote(Steps* steps, const Scene* scene, float seconds) {
    Note(steps, scene, "begin");
    co_await WaitSeconds(seconds);
    Note(steps, scene, "end");
}

Routine NextFrameThenNote(Steps* steps, const Scene* scene) {
    Note(steps, scene, "begin");
    co_await NextFrame();
    Note(steps, scene, "end");
}

// The tag is taken by value because the coroutine goes on using it after the call that created it
// has returned. A reference to the temporary string would dangle from the second step on.
Routine EveryFrame(Steps* steps, const Scene* scene, std::string tag) {
    for (;;) {
        Note(steps, scene, tag);
        co_await NextFrame();
    }
}

Routine Forever(int* alive) {
    Probe p(alive);
    for (;;) co_await NextFrame();
}

class RoutineTest : public ::testing::Test {
protected:
    void Frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) scene.RunFrame(dt);
    }

    // The scene has to be declared first, since node and host are initialised from it in
    // declaration order.
    Scene scene;
    Node& node = scene.CreateNode("host");
    Host& host = node.Add<Host>();
    Steps steps;
    int alive = 0;
};

// The wait is one second and no frame is run, so "begin@0" can only come from the StartRoutine
// call itself.
TEST_F(RoutineTest, FirstStepRunsAtOnceUpToTheFirstWait) {
    (void)host.StartRoutine(WaitThenNote(&steps, &scene, 1));
    EXPECT_EQ(steps, (Steps{"begin@0"}));
    EXPECT_EQ(scene.routines().running(), 1);
}

// The frame on which a wait of `seconds` started on frame `startFrame` resumes.
struct WaitCase {
    float dt;
    float seconds;
    int startFrame;
    int framesLater;
};

// A wait of 0.2 s at 60 frames a second takes 12 steps, so one begun on frame 7 ends on frame 19.
// A wait of 0.017 s is slightly longer than one step and needs two. Zero and negative waits still
// take one frame and never resume in the step that began them.
TEST(RoutineWaitTest, ResumesOnTheFirstFrameWhoseTimeHasPassedTheWait) {
    // Float waits sit a hair off what they name (0.3f is more than three steps of 0.1f) and still resume on
    // the frame they name.
    const WaitCase cases[] = {
        {1 / 60.0f, 0.2f, 0, 12},  {1 / 60.0f, 0.2f, 7, 12},  {1 / 60.0f, 0.5f, 3, 30},   {1 / 60.0f, 1.0f, 100, 60},
        {1 / 60.0f, 0.25f, 1, 15}, {1 / 60.0f, 0.01f, 5, 1},  {1 / 60.0f, 0.017f, 5, 2},  {1 / 30.0f, 0.2f, 2, 6},
        {0.1f, 0.3f, 0, 3},        {0.1f, 0.3f, 4, 3},        {0.02f, 0.2f, 9, 10},       {1 / 60.0f, 0.0f, 4, 1},
        {1 / 60.0f, -1.0f, 4, 1},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE("dt " + std::to_string(c.dt) + " wait " + std::to_string(c.seconds) + " from frame " +
                     std::to_string(c.startFrame));
        Scene scene;
        Host& host = scene.CreateNode("host").Add<Host>();
        for (int i = 0; i < c.startFrame; ++i) scene.RunFrame(c.dt);
        Steps steps;
        (void)host.StartRoutine(WaitThenNote(&steps, &scene, c.seconds));
        // The loop may run two frames past the expected one, so a late resume is logged with its
        // real frame number and not just reported as missing.
        for (int i = 0; i < c.framesLater + 2 && steps.size() < 2; ++i) scene.RunFrame(c.dt);
        ASSERT_EQ(steps.size(), 2u);
        EXPECT_EQ(steps[1], "end@" + std::to_string(c.startFrame + c.framesLater));
    }
}

// A component that starts a routine from one of its hooks, on a chosen frame.
struct StartsInHook : Component {
    enum class Hook { Update, LateUpdate } hook = Hook::Update;
    bool useNextFrame = false;
    Steps* steps = nullptr;
    uint64_t onFrame = 0;
    void Update() override {
        if (hook == Hook::Update) Go();
    }
    void LateUpdate() override {
        if (hook == Hook::LateUpdate) Go();
    }
    void Go() {
        // Go is called from a hook in each frame, and this check makes it start its routine on the
        // chosen frame only.
        if (scene().clock().frameCount != onFrame) return;
        if (useNextFrame)
            (void)StartRoutine(NextFrameThenNote(steps, &scene()));
        else
            (void)StartRoutine(WaitThenNote(steps, &scene(), 0));
    }
};

Routine StartsAnother(Steps* steps, Scene* scene, Component* host, bool useNextFrame) {
    // Waiting one frame first moves the start below out of the StartRoutine call and into the
    // scene's own pass over the waiting routines.
    co_await NextFrame();
    // Started during the routine phase of frame 1: must not also resume in that phase.
    if (useNextFrame)
        (void)host->StartRoutine(NextFrameThenNote(steps, scene));
    else
        (void)host->StartRoutine(WaitThenNote(steps, scene, 0));
}

// Four combinations of wait and hook start on frame 2 and must end on frame 3. The last part of
// the loop starts a routine from another routine's step on frame 1, so that one must end on frame
// 2.
TEST(RoutineWaitTest, NextFrameAndZeroWaitResumeOnTheNextFrameWhereverTheyStart) {
    for (const bool useNextFrame : {false, true}) {
        for (const auto hook : {StartsInHook::Hook::Update, StartsInHook::Hook::LateUpdate}) {
            Scene s;
            Steps log;
            auto& c = s.CreateNode("n").Add<StartsInHook>();
            c.hook = hook;
            c.useNextFrame = useNextFrame;
            c.steps = &log;
            c.onFrame = 2;
            for (int i = 0; i < 4; ++i) s.RunFrame(kDt);
            EXPECT_EQ(log, (Steps{"begin@2", "end@3"})) << "NextFrame " << useNextFrame << " hook " << static_cast<int>(hook);
        }
        Scene s;
        Steps log;
        Host& h = s.CreateNode("n").Add<Host>();
        (void)h.StartRoutine(StartsAnother(&log, &s, &h, useNextFrame));
        for (int i = 0; i < 3; ++i) s.RunFrame(kDt);
        EXPECT_EQ(log, (Steps{"begin@1", "end@2"})) << "started from a routine step, NextFrame " << useNextFrame;
    }
}

TEST_F(RoutineTest, AFrameLoopResumesExactlyOncePerFrame) {
    (void)host.StartRoutine(EveryFrame(&steps, &scene, "a"));
    Frames(3);
    EXPECT_EQ(steps, (Steps{"a@0", "a@1", "a@2", "a@3"}));
}

// The loop was started first, but it begins a new wait on each frame and so moves behind the
// longer wait. Ordering by the time a routine was started would put "loop@4" before "end@4".
TEST_F(RoutineTest, RoutinesDueTogetherResumeInTheOrderTheirWaitsBegan) {
    (void)host.StartRoutine(EveryFrame(&steps, &scene, "loop"));
    Frames(1);
    (void)host.StartRoutine(WaitThenNote(&steps, &scene, 0.05f));  // waits from frame 1, due on frame 4
    Frames(3);
    // On frame 4 the loop's wait began on frame 3, after the other wait.
    EXPECT_EQ(steps, (Steps{"loop@0", "loop@1", "begin@1", "loop@2", "loop@3", "end@4", "loop@4"}));
}

Routine Child(Steps* steps, const Scene* scene, float seconds, int* alive) {
    Probe p(alive);
    Note(steps, scene, "child begin");
    // A negative time skips the wait entirely, so the child finishes within its first step.
    if (seconds >= 0) co_await WaitSeconds(seconds);
    Note(steps, scene, "child end");
}

Routine Parent(Steps* steps, const Scene* scene, float childSeconds, int* alive) {
    Probe p(alive);
    Note(steps, scene, "parent begin");
    // Awaiting a Routine runs it as a nested part of this one, and the parent goes on only after
    // the child has finished.
    co_await Child(steps, scene, childSeconds, alive);
    Note(steps, scene, "parent continues");
    co_await NextFrame();
    Note(steps, scene, "parent end");
}

// 0.1 s is six frames of 1/60 s, so the child ends on frame 6 and the parent continues in that
// same frame. The parent's own NextFrame then puts its end on frame 7. The zero counter shows that
// the locals of both were destroyed.
TEST_F(RoutineTest, NestedRoutineStartsAtOnceAndTheParentContinuesTheFrameItEnds) {
    (void)host.StartRoutine(Parent(&steps, &scene, 0.1f, &alive));
    EXPECT_EQ(steps, (Steps{"parent begin@0", "child begin@0"}));
    Frames(8);
    EXPECT_EQ(steps, (Steps{"parent begin@0", "child begin@0", "child end@6", "parent continues@6", "parent end@7"}));
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(scene.routines().running(), 0);
}

TEST_F(RoutineTest, NestedRoutineThatNeverWaitsRunsInsideTheParentsStep) {
    (void)host.StartRoutine(Parent(&steps, &scene, -1, &alive));
    EXPECT_EQ(steps, (Steps{"parent begin@0", "child begin@0", "child end@0", "parent continues@0"}));
}

Routine Deepest(int* alive) {
    Probe p(alive);
    // The wait is far longer than the few frames the test runs, so the chain can only end by being
    // stopped.
    co_await WaitSeconds(100);
}
Routine Middle(int* alive) {
    Probe p(alive);
    co_await Deepest(alive);
}
Routine Outer(int* alive, Steps* steps, const Scene* scene) {
    Probe p(alive);
    co_await Middle(alive);
    // This line would run only if Middle finished or if a stop wrongly resumed the waiting parent,
    // so an empty log shows that neither happened.
    Note(steps, scene, "outer resumed");
}

TEST_F(RoutineTest, StoppingTheOwnerStopsTheWholeNestedChainAndRunsItsDestructors) {
    struct StopCase {
        const char* how;
        // The entries are lambdas without captures, which convert to plain function pointers, so
        // whatever they act on has to come in as an argument.
        void (*stop)(Scene&, Node&, Host&, RoutineHandle);
    };
    const StopCase cases[] = {
        {"deactivate the node", [](Scene&, Node& n, Host&, RoutineHandle) { n.SetActive(false); }},
        {"deactivate a parent", [](Scene&, Node& n, Host&, RoutineHandle) { n.parent()->SetActive(false); }},
        {"StopAllRoutines", [](Scene&, Node&, Host& h, RoutineHandle) { h.StopAllRoutines(); }},
        {"StopRoutine", [](Scene&, Node&, Host& h, RoutineHandle r) { h.StopRoutine(r); }},
        {"destroy the component", [](Scene& s, Node&, Host& h, RoutineHandle) { s.Destroy(h); }},
        {"destroy the node", [](Scene& s, Node& n, Host&, RoutineHandle) { s.Destroy(n); }},
        {"destroy the scene", [](Scene&, Node&, Host&, RoutineHandle) {}},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.how);
        // The counter and the log are declared outside the scene's block because destroying the
        // scene still runs destructors that write to the counter.
        int live = 0;
        Steps log;
        {
            Scene s;
            Node& n = s.CreateNode("parent").AddChild("child");
            Host& h = n.Add<Host>();
            const RoutineHandle r = h.StartRoutine(Outer(&live, &log, &s));
            s.RunFrame(kDt);
            // Outer, Middle and Deepest hold one Probe each, so 3 means the whole chain is
            // suspended before the stop.
            ASSERT_EQ(live, 3);
            c.stop(s, n, h, r);
            for (int i = 0; i < 3; ++i) s.RunFrame(kDt);
            // In the last case the stop function does nothing and the routine is still running
            // here. It ends when the scene leaves this block, and the check after the block covers
            // it.
            if (std::string(c.how) != "destroy the scene") {
                EXPECT_EQ(s.routines().running(), 0);
                EXPECT_EQ(live, 0);
            }
        }
        EXPECT_EQ(live, 0);
        EXPECT_TRUE(log.empty());
    }
}

// Routine "a" logs its first step in StartRoutine and nothing after the stop, while "b" with the
// same owner goes on to frame 1.
TEST_F(RoutineTest, StopRoutineStopsOnlyThatRoutine) {
    const RoutineHandle a = host.StartRoutine(EveryFrame(&steps, &scene, "a"));
    (void)host.StartRoutine(EveryFrame(&steps, &scene, "b"));
    host.StopRoutine(a);
    Frames(1);
    EXPECT_EQ(steps, (Steps{"a@0", "b@0", "b@1"}));
}

// A handle stays bound to the one routine it was given for. Stopping through it after that routine
// has finished or been stopped does nothing, and it must not hit a newer routine that sits in the
// same slot.
TEST_F(RoutineTest, StaleHandlesAreHarmlessEvenWhenTheirSlotIsReused) {
    const RoutineHandle finished = host.StartRoutine(NextFrameThenNote(&steps, &scene));
    Frames(1);
    ASSERT_EQ(scene.routines().running(), 0);
    host.StopRoutine(finished);
    const RoutineHandle stopped = host.StartRoutine(Forever(&alive));
    host.StopRoutine(stopped);
    host.StopRoutine(stopped);
    (void)host.StartRoutine(Forever(&alive));  // takes a freed slot
    host.StopRoutine(finished);
    host.StopRoutine(stopped);
    // An empty handle and one that StartRoutine never gave out must be ignored as well, so the
    // single new routine is still running at the end.
    host.StopRoutine(RoutineHandle{});
    host.StopRoutine(RoutineHandle{12345, 1});
    Frames(1);
    EXPECT_EQ(scene.routines().running(), 1);
    EXPECT_EQ(alive, 1);
}

// Each of these stops its own routine in the middle of a step, then goes on to the end of the step.
Routine StopsItself(Node* node, Host* host, int mode, int* alive, Steps* steps, const Scene* scene) {
    Probe p(alive);
    // After this wait the step is resumed by the scene and not by StartRoutine, so the stop
    // happens while the scene is going through its routines.
    co_await NextFrame();
    switch (mode) {
        case 0: node->SetActive(false); break;
        case 1: host->StopAllRoutines(); break;
        case 2: node->scene().Destroy(*node); break;
        case 3: node->scene().Destroy(*host); break;
    }
    // Destroying a coroutine that is not suspended is undefined behaviour, so its frame has to
    // last until this step reaches the next wait. The log entry proves that the rest of the step
    // ran with its locals and parameters intact.
    Note(steps, scene, "after stop");
    co_await NextFrame();
    Note(steps, scene, "resumed");
}

TEST_F(RoutineTest, ARoutineThatStopsItselfIsSafe) {
    for (int mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(mode);
        Scene s;
        Node& n = s.CreateNode("n");
        Host& h = n.Add<Host>();
        Steps log;
        int live = 0;
        (void)h.StartRoutine(StopsItself(&n, &h, mode, &live, &log, &s));
        for (int i = 0; i < 4; ++i) s.RunFrame(kDt);
        EXPECT_EQ(log, (Steps{"after stop@1"}));
        EXPECT_EQ(live, 0);
        EXPECT_EQ(s.routines().running(), 0);
    }
}

// Switching a node off ends its routines for good. Switching it on again does not bring the old
// one back, but new ones can be started.
TEST_F(RoutineTest, ReactivatedNodeCanStartRoutinesAgain) {
    (void)host.StartRoutine(Forever(&alive));
    node.SetActive(false);
    node.SetActive(true);
    EXPECT_EQ(alive, 0);
    (void)host.StartRoutine(EveryFrame(&steps, &scene, "again"));
    Frames(1);
    EXPECT_EQ(steps, (Steps{"again@0", "again@1"}));
}

Routine StartsMany(Host* host, int* alive, Steps* steps, const Scene* scene) {
    Note(steps, scene, "outer begin");
    // Enough new routines to move the scheduler's storage while this step is on the stack.
    for (int i = 0; i < 100; ++i) (void)host->StartRoutine(Forever(alive));
    (void)host->StartRoutine(NextFrameThenNote(steps, scene));
    Note(steps, scene, "outer goes on");
    co_await NextFrame();
    Note(steps, scene, "outer end");
}

// The routine started inside the step logs "begin@0" between two entries of the outer one. Its
// wait also began first, so on frame 1 it ends before the outer routine does. The 100 endless
// routines are what remains running.
TEST_F(RoutineTest, RoutineStartedFromAnotherRoutinesStepRunsItsFirstStepThere) {
    (void)host.StartRoutine(StartsMany(&host, &alive, &steps, &scene));
    EXPECT_EQ(steps, (Steps{"outer begin@0", "begin@0", "outer goes on@0"}));
    EXPECT_EQ(alive, 100);
    Frames(1);
    EXPECT_EQ(steps, (Steps{"outer begin@0", "begin@0", "outer goes on@0", "end@1", "outer end@1"}));
    EXPECT_EQ(scene.routines().running(), 100);
}

// Calling the coroutine function only creates it. Its body waits for StartRoutine, so when the
// start is refused the step log stays empty, and the caller gets an invalid handle.
TEST_F(RoutineTest, StartingOnAnInactiveNodeLogsAnErrorAndRunsNothing) {
    MemoryLogSink logged;
    node.SetActive(false);
    const RoutineHandle h = host.StartRoutine(WaitThenNote(&steps, &scene, 0));
    EXPECT_FALSE(h.valid());
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(scene.routines().running(), 0);
    ASSERT_EQ(logged.entries.size(), 1u);
    EXPECT_EQ(logged.entries[0].level, LogLevel::Error);
    EXPECT_NE(logged.entries[0].line.find("host"), std::string::npos);
}

struct Big {
    char bytes[3000];
};

Routine Sized(int* alive, int size) {
    Probe p(alive);
    if (size == 0) {
        co_await NextFrame();
    } else if (size == 1) {
        Big big{};
        big.bytes[0] = 1;
        co_await NextFrame();
        // The array is written before the wait and read after it, so it has to be kept in the
        // coroutine's frame and not on the stack.
        big.bytes[1] = big.bytes[0];
    } else {
        Big huge[3]{};
        huge[0].bytes[0] = 1;
        co_await NextFrame();
        huge[2].bytes[0] = huge[0].bytes[0];
    }
}

// Parent with a zero wait needs two frames, one for the child and one for its own NextFrame. Even
// cycles run only one frame, so routines can overlap with those of the next cycle, and every
// seventh cycle stops whatever is running. Slots and frames are thus given back both by finishing
// and by being stopped.
TEST_F(RoutineTest, FramesAreReusedAcrossManyStartsAndFinishes) {
    for (int cycle = 0; cycle < 2000; ++cycle) {
        (void)host.StartRoutine(Sized(&alive, cycle % 3));
        (void)host.StartRoutine(Parent(&steps, &scene, 0, &alive));
        if (cycle % 7 == 0) host.StopAllRoutines();
        Frames(cycle % 2 + 1);
        steps.clear();
    }
    // Two frames are as long as any routine here can still need, so nothing may be left running or
    // alive afterwards.
    Frames(2);
    EXPECT_EQ(scene.routines().running(), 0);
    EXPECT_EQ(alive, 0);
}

}  // namespace
}  // namespace chiselry
