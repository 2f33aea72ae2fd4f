/*
 * Checks that a signal stays fired until it is reset. Routines await it and then append their tag
 * to a shared list, which shows who has resumed without a frame being run.
 */
#include "platform/signal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene.h"

namespace chiselry {
namespace {

struct Owner : Component {};

// The tag is taken by value so the suspended routine keeps its own copy.
Routine AwaitSignal(Signal* signal, std::vector<std::string>* steps, std::string tag) {
    co_await *signal;
    steps->push_back(tag);
}

TEST(SignalTest, WakesEveryWaiterOnceAndLetsLaterAwaitsThroughUntilReset) {
    Scene scene;
    Owner& owner = scene.CreateNode("owner").Add<Owner>();
    Signal done;
    std::vector<std::string> steps;
    (void)owner.StartRoutine(AwaitSignal(&done, &steps, "a"));
    (void)owner.StartRoutine(AwaitSignal(&done, &steps, "b"));
    done.Fire();
    done.Fire();
    EXPECT_EQ(steps, (std::vector<std::string>{"a", "b"}));
    (void)owner.StartRoutine(AwaitSignal(&done, &steps, "fired already"));
    EXPECT_EQ(steps.back(), "fired already");
    done.Reset();
    (void)owner.StartRoutine(AwaitSignal(&done, &steps, "after reset"));
    // Still three: the new routine waits for the next Fire.
    EXPECT_EQ(steps.size(), 3u);
    done.Fire();
    EXPECT_EQ(steps.back(), "after reset");
}

}  // namespace
}  // namespace chiselry
