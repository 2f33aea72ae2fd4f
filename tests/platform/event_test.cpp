/*
 * Checks how an Event wakes its listeners and the routines that await it. Both tests start an
 * endless counting routine on a component and invoke the event directly, without running a frame.
 */
#include "platform/event.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/scene.h"

namespace chiselry {
namespace {

struct Owner : Component {};

// The loop has no exit, so the routine ends only when it is stopped from outside.
Routine CountClicks(const Event* event, std::vector<int>* seen) {
    for (int i = 1;; ++i) {
        co_await *event;
        seen->push_back(i);
    }
}

TEST(EventTest, ListenersRunInOrderAndAwaitingRoutinesResumeAfterThemOncePerInvocation) {
    Scene scene;
    Owner& owner = scene.CreateNode("owner").Add<Owner>();
    Event clicked;
    std::vector<int> seen;
    clicked.AddListener([&] { seen.push_back(-1); });
    (void)owner.StartRoutine(CountClicks(&clicked, &seen));
    // The routine already waits at its first co_await here.
    EXPECT_TRUE(seen.empty());
    clicked.Invoke();
    clicked.Invoke();
    EXPECT_EQ(seen, (std::vector<int>{-1, 1, -1, 2}));
}

TEST(EventTest, StoppedRoutineIsNotWokenByALaterInvocation) {
    Scene scene;
    Node& node = scene.CreateNode("owner");
    Owner& owner = node.Add<Owner>();
    Event clicked;
    std::vector<int> seen;
    (void)owner.StartRoutine(CountClicks(&clicked, &seen));
    // Switching the node off stops its routines.
    node.SetActive(false);
    clicked.Invoke();
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(scene.routines().running(), 0);
}

}  // namespace
}  // namespace chiselry
