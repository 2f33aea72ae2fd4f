/*
 * Checks the tweens of a Scene by running it in fixed steps of 1/60 s and comparing values after a
 * counted number of frames. A tween is made through the scene's Tweens, set up by chained calls on
 * the returned handle, and advanced by RunFrame. The tests cover its timing, its end by
 * completion, kill or destroyed target, and reuse of its slot. They then compare every curve on a
 * world move with the same curve on a float. The last group awaits tweens from routines and ties
 * them to the life of an owner component.
 */
#include "platform/tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/rect_transform.h"
#include "platform/scene.h"
#include "platform/text.h"

namespace chiselry {
namespace {

// At this step 30 frames are half a second, and the frame counts in the tests are worked out from
// it.
constexpr float kDt = 1 / 60.0f;

class TweenTest : public ::testing::Test {
protected:
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.RunFrame(kDt);
    }
    Tweens& tweens() { return scene.tweens(); }

    // The scene has to be declared before node, since node is a reference to something the scene
    // creates while the fixture is being built.
    Scene scene;
    Node& node = scene.CreateNode("node");
};

// Puts its node somewhere else in every LateUpdate.
struct LatePusher : Component {
    void LateUpdate() override { node().SetLocalPosition({100, 0, 0}); }
};

TEST_F(TweenTest, StartValueIsTakenWhenTheDelayIsOver) {
    // The delay is 30 frames. The node is put at 4 after 10 of them, so the tween runs from 4 to
    // 10 and stands at 4 + 6 * 0.5 = 7 half way. A start value taken at creation would give 5.
    tweens().MoveLocal(node, {10, 0, 0}, 1).SetEase(Ease::Linear).SetDelay(0.5f);
    Frames(10);
    EXPECT_EQ(node.localPosition(), Vec3(0, 0, 0)) << "nothing moves during the delay";
    node.SetLocalPosition({4, 0, 0});
    Frames(20 + 30);  // the rest of the delay, then half the tween
    EXPECT_NEAR(node.localPosition().x, 7, 1e-3f);
}

TEST_F(TweenTest, TimePastTheDelayCountsInTheSameFrame) {
    // Half of the first frame is left after the delay, which is 1/120 s of a one second tween, so
    // x is 60 / 120 = 0.5.
    tweens().MoveLocal(node, {60, 0, 0}, 1).SetEase(Ease::Linear).SetDelay(kDt / 2);
    Frames(1);
    EXPECT_NEAR(node.localPosition().x, 0.5f, 1e-3f);
}

TEST_F(TweenTest, ZeroDurationCompletesOnTheFirstUpdateAfterTheDelay) {
    int done = 0;
    // A delay of 0.1 s takes 6 frames. Even with no duration the tween must hold back its value
    // and its callback for the first 5.
    tweens().MoveLocal(node, {1, 2, 3}, 0).SetDelay(0.1f).OnComplete([&] { ++done; });
    Frames(5);
    EXPECT_EQ(done, 0);
    Frames(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(node.localPosition(), Vec3(1, 2, 3));
}

TEST_F(TweenTest, CompletionPutsTheExactEndValueBeforeTheCallback) {
    Vec3 seen{};
    int calls = 0;
    // The end is compared exactly, so the last update has to write the target itself and not a
    // rounded result of the curve. The position is read inside the callback, which proves that the
    // write comes first.
    Tween tw = tweens().Move(node, {0.1f, 3.3f, -7.7f}, 0.25f).SetEase(Ease::OutBack).OnComplete([&] {
        seen = node.position();
        ++calls;
    });
    Frames(14);
    EXPECT_EQ(calls, 0);
    Frames(1);  // 15 frames make the 0.25 s
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, Vec3(0.1f, 3.3f, -7.7f));
    EXPECT_FALSE(tw.active());
    EXPECT_EQ(tweens().activeCount(), 0);
    Frames(5);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    // OutQuad at half time is 1 - (1 - 0.5) * (1 - 0.5) = 0.75, while a linear tween would be at
    // 0.5.
    tweens().MoveLocal(node, {1, 0, 0}, 1);
    Frames(30);
    EXPECT_NEAR(node.localPosition().x, 0.75f, 1e-3f);
}

TEST_F(TweenTest, LatePhaseRunsAfterLateUpdate) {
    for (bool late : {false, true}) {
        Scene s;
        Node& n = s.CreateNode("n");
        n.Add<LatePusher>();
        // The tween lasts 6 frames: the first 3 test a move under way and the next 3 its
        // completion. Both writes must happen in the chosen phase, or the final 5 would land on
        // the wrong side of LateUpdate.
        s.tweens().MoveLocal(n, {5, 0, 0}, 0.1f).SetLate(late);
        for (int i = 0; i < 3; ++i) s.RunFrame(kDt);
        if (late)
            EXPECT_LT(n.localPosition().x, 100) << "the late tween writes after LateUpdate";
        else
            EXPECT_EQ(n.localPosition().x, 100) << "LateUpdate writes after a normal tween";
        for (int i = 0; i < 3; ++i) s.RunFrame(kDt);  // the frame the tween completes in
        EXPECT_EQ(n.localPosition().x, late ? 5 : 100);
    }
}

TEST_F(TweenTest, KillStopsWhereItIsWithoutCallbackAndCompleteJumpsToTheEnd) {
    int done = 0;
    Tween a = tweens().MoveLocal(node, {10, 0, 0}, 1).OnComplete([&] { ++done; });
    Frames(30);
    const Vec3 halfWay = node.localPosition();
    a.Kill();
    Frames(60);
    EXPECT_EQ(node.localPosition(), halfWay);
    EXPECT_EQ(done, 0);

    Node& other = scene.CreateNode("other");
    // This tween is still waiting out its delay when it is killed. Kill(true) must nevertheless
    // write the end value and call back at once, without a frame being run.
    Tween b = tweens().Scale(other, {3, 3, 3}, 1).SetDelay(5).OnComplete([&] { ++done; });
    b.Kill(true);
    EXPECT_EQ(other.localScale(), Vec3(3, 3, 3));
    EXPECT_EQ(done, 1);
    b.Kill(true);  // already gone: harmless
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, StaleHandleDoesNotTouchTheTweenThatReusedItsSlot) {
    // With no duration this tween is over after one frame, and its handle is stale by the time the
    // next tween is made.
    Tween old = tweens().MoveLocal(node, {1, 0, 0}, 0);
    Frames(1);
    Tween fresh = tweens().MoveLocal(node, {2, 0, 0}, 1).SetEase(Ease::Linear);
    old.Kill();
    // If any of these calls reached the fresh tween, it would not be at 1.5, half way from 1 to 2,
    // after 30 frames.
    old.SetEase(Ease::InExpo).SetDelay(3).SetLoops(-1);
    EXPECT_TRUE(fresh.active());
    EXPECT_FALSE(old.active());
    Frames(30);
    EXPECT_NEAR(node.localPosition().x, 1.5f, 1e-3f);
    // A handle that never had a tween accepts the same calls and reports itself inactive, so
    // callers can keep one as a member before the first tween.
    Tween none;
    none.Kill(true);
    EXPECT_FALSE(none.SetEase(Ease::Linear).active());
}

TEST_F(TweenTest, KillAllTakesEveryTweenOnItsTargetOnly) {
    auto& rect = node.Add<RectTransform>();
    auto& image = node.Add<Image>();
    Node& other = scene.CreateNode("other");
    int value = 0, done = 0;
    tweens().MoveLocal(node, {1, 0, 0}, 1);
    tweens().PunchScale(node, {1, 1, 1}, 1);
    tweens().AnchorPos(rect, {50, 50}, 1).OnComplete([&] { ++done; });
    tweens().Fade(image, 0, 1);
    tweens().MoveLocal(other, {1, 0, 0}, 1);
    tweens().Int([&] { return value; }, [&](int v) { value = v; }, 10, 1, &other);
    Frames(1);

    // The move, the punch and the anchor tween count as the node's. The fade belongs to the image
    // component, not to its node, so it survives until it is killed by the image, which leaves the
    // two on other.
    EXPECT_EQ(tweens().KillAll(rect, true), 3) << "a rectangle stands for its node";
    EXPECT_EQ(done, 1);
    EXPECT_EQ(rect.anchoredPosition, Vec2(50, 50));
    EXPECT_EQ(tweens().KillAll(node), 0);
    EXPECT_EQ(tweens().KillAll(image), 1);
    EXPECT_EQ(tweens().activeCount(), 2);
    EXPECT_EQ(tweens().KillAll(other), 2) << "the owner of an Int tween is its target";
    EXPECT_EQ(tweens().activeCount(), 0);
}

TEST_F(TweenTest, DestroyedTargetEndsItsTweensQuietly) {
    Node& doomed = scene.CreateNode("doomed");
    auto& image = node.Add<Image>();
    int done = 0, value = 0;
    tweens().MoveLocal(doomed, {1, 0, 0}, 1).OnComplete([&] { ++done; });
    tweens().Fade(image, 0, 1).OnComplete([&] { ++done; });
    // An Int tween has only functions to work on, so the last argument names the node whose
    // destruction ends it.
    tweens().Int([&] { return value; }, [&](int v) { value = v; }, 10, 1, &doomed).OnComplete([&] { ++done; });
    Frames(5);
    scene.Destroy(doomed);
    scene.Destroy(image);
    // One frame is run before the value is sampled, so the destruction has taken effect. From
    // there on the setter must not be called with anything new.
    Frames(1);
    const int valueThen = value;
    Frames(120);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(value, valueThen);
    EXPECT_EQ(tweens().activeCount(), 0);
}

TEST_F(TweenTest, LoopsRestartFromTheFirstStartValue) {
    int done = 0;
    node.SetLocalPosition({2, 0, 0});
    // One play is 30 frames, so frame 45 is half way through the second, at 2 + 2 * 0.5 = 3.
    // Reading the start value anew for each play would leave the node at 4. The callback comes
    // once, after all 90 frames.
    tweens().MoveLocal(node, {4, 0, 0}, 0.5f).SetEase(Ease::Linear).SetLoops(3).OnComplete([&] { ++done; });
    Frames(45);  // half way through the second play
    EXPECT_NEAR(node.localPosition().x, 3, 1e-3f);
    Frames(44);
    EXPECT_EQ(done, 0);
    Frames(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(node.localPosition().x, 4);

    Node& spinner = scene.CreateNode("spinner");
    Tween forever = tweens().MoveLocal(spinner, {1, 0, 0}, 0.5f).SetEase(Ease::Linear).SetLoops(-1);
    // These 615 frames are 20.5 plays of 30 frames, so an endless tween stands at the middle of
    // its way.
    Frames(60 * 10 + 15);
    EXPECT_TRUE(forever.active());
    EXPECT_NEAR(spinner.localPosition().x, 0.5f, 1e-3f);
}

TEST_F(TweenTest, CallbacksChainTweensThatStartOnTheNextUpdate) {
    std::vector<float> xs;
    Node& bystander = scene.CreateNode("bystander");
    Tween bystanderTween = tweens().MoveLocal(bystander, {1, 0, 0}, 10);
    // The handle is declared first because the callback captures it by reference and kills through
    // it.
    Tween first;
    first = tweens().MoveLocal(node, {1, 0, 0}, kDt).OnComplete([&] {
        first.Kill(true);            // completing already: no second callback
        bystanderTween.Kill();       // another tween may go
        for (int i = 0; i < 1000; ++i)  // enough to regrow the pool mid-update
            tweens().MoveLocal(bystander, {0, 0, 0}, 5);
        // The node is at 1 when this is made, so the two frames it lasts bring it to 2 and then 3.
        // Advancing it already in the update that created it would put it a frame ahead.
        tweens().MoveLocal(node, {3, 0, 0}, 2 * kDt).SetEase(Ease::Linear).OnComplete([&] { xs.push_back(-1); });
    });
    Frames(1);
    EXPECT_EQ(node.localPosition().x, 1) << "the chained tween waits for the next update";
    Frames(1);
    EXPECT_NEAR(node.localPosition().x, 2, 1e-4f);
    Frames(1);
    EXPECT_EQ(node.localPosition().x, 3);
    EXPECT_EQ(xs, std::vector<float>{-1});
    EXPECT_FALSE(bystanderTween.active());
    // What is left are the tweens made in the loop: both tweens on node have completed and the
    // bystander's first one was killed.
    EXPECT_EQ(tweens().activeCount(), 1000);
}

TEST_F(TweenTest, RotationTurnsTheShortWay) {
    // From 350 to 10 degrees the short way is 20 degrees through 0, so half time is the identity.
    // Interpolating the plain angles would be at 180 there.
    node.SetLocalEulerAngles({0, 350, 0});
    tweens().RotateLocal(node, {0, 10, 0}, 1).SetEase(Ease::Linear);
    Frames(30);
    EXPECT_LT(AngleBetween(node.localRotation(), kIdentity), 0.01f);
    Frames(30);
    EXPECT_LT(AngleBetween(node.localRotation(), EulerToQuat({0, 10, 0})), 1e-3f);
}

TEST_F(TweenTest, PunchSwingsAroundTheStartAndEndsOnIt) {
    struct Case {
        float elasticity;
        bool swingsBelow;
    };
    for (Case c : {Case{1, true}, Case{0, false}}) {
        node.SetLocalScale({2, 2, 2});
        // The punch is an offset from the start scale of 2. With elasticity 1 it must swing below
        // 2, with 0 it must not, and z has no punch and so may not change at all.
        tweens().PunchScale(node, {1, 0.5f, 0}, 0.5f, 5, c.elasticity).SetEase(Ease::Linear);
        float lo = 2, hi = 2;
        // The tween lasts 30 frames. The last one is left out of the loop because it has to land
        // exactly on the start scale.
        for (int i = 0; i < 29; ++i) {
            Frames(1);
            lo = std::min(lo, node.localScale().x);
            hi = std::max(hi, node.localScale().x);
            EXPECT_EQ(node.localScale().z, 2);
        }
        EXPECT_GT(hi, 2.5f) << "elasticity " << c.elasticity;
        EXPECT_EQ(lo < 1.9f, c.swingsBelow) << "elasticity " << c.elasticity;
        Frames(1);
        EXPECT_EQ(node.localScale(), Vec3(2, 2, 2));
    }
}

TEST_F(TweenTest, PathGoesThroughEveryPointAndEndsOnTheLast) {
    Node& parent = scene.CreateNode("parent");
    // The points are local to this parent. Were they taken as world positions, the finger would be
    // about 100 units away from them.
    parent.SetLocalPosition({100, 0, 0});
    Node& finger = parent.AddChild("finger");
    const std::vector<Vec3> points{{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 2}};
    finger.SetLocalPosition(points[0]);  // starts on the first point, as a looping finger does
    tweens().MovePathLocal(finger, points, 1).SetEase(Ease::Linear);
    std::vector<Vec3> trail{finger.localPosition()};
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        trail.push_back(finger.localPosition());
    }
    // 60 frames over a path about 10 long: nearest samples are well within a step.
    for (Vec3 p : points) {
        // The straight lines between the points add up to about 9.6, or 0.16 a frame, so a path
        // through a point should leave a sample about 0.08 or less away from it.
        float nearest = 1e9f;
        for (Vec3 q : trail) nearest = std::min(nearest, glm::distance(p, q));
        EXPECT_LT(nearest, 0.15f) << p.x << "," << p.y << "," << p.z;
    }
    EXPECT_EQ(trail.back(), points.back());
    // Even speed: no step is much longer than another.
    float shortest = 1e9f, longest = 0;
    // The loop stops before the final step, the one that lands on the end point, so that step does
    // not count towards evenness.
    for (size_t i = 1; i + 1 < trail.size(); ++i) {
        const float step = glm::distance(trail[i - 1], trail[i]);
        shortest = std::min(shortest, step);
        longest = std::max(longest, step);
    }
    EXPECT_LT(longest, shortest * 1.5f);

    Node& world = scene.CreateNode("world");
    world.SetPosition({5, 5, 5});
    // A single point equal to the current position makes a path without length, which must not
    // disturb the position, for instance through a division by zero.
    tweens().MovePath(world, std::vector<Vec3>{{5, 5, 5}}, 0.1f);
    Frames(10);
    EXPECT_EQ(world.position(), Vec3(5, 5, 5)) << "a path to where it already is stays put";
}

TEST_F(TweenTest, IntGoesThroughItsGetterAndSetterAfterTheDelay) {
    int stored = 0, sets = 0;
    std::vector<int> seen;
    // The getter is read at the end of the delay, at frame 60, so the values climb from 40 and not
    // from 0. The setter must stay untouched through frame 59, and the values may repeat but never
    // fall back.
    tweens()
        .Int([&] { return stored; },
             [&](int v) {
                 ++sets;
                 seen.push_back(v);
             },
             100, 2)
        .SetDelay(1);
    Frames(30);
    stored = 40;  // read when the delay is over, not when made
    Frames(29);
    EXPECT_EQ(sets, 0);
    Frames(1 + 120);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 100);
    EXPECT_GE(seen.front(), 40);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

TEST_F(TweenTest, FadesAndAnchorsMoveOnlyTheirValue) {
    auto& rect = node.Add<RectTransform>();
    auto& image = node.Add<Image>();
    auto& text = node.Add<Text>();
    image.color = {0.2f, 0.3f, 0.4f, 1};
    text.color = {0.5f, 0.5f, 0.5f, 0};
    rect.anchoredPosition = {7, 8};
    tweens().Fade(image, 0, 0.5f);
    tweens().Fade(text, 0.8f, 0.5f);
    // AnchorPosY has to leave x at 7, just as the fades above change only the alpha of their
    // colours.
    tweens().AnchorPosY(rect, -20, 0.5f).SetLate();
    Frames(30);
    EXPECT_EQ(image.color, (Color{0.2f, 0.3f, 0.4f, 0}));
    EXPECT_EQ(text.color, (Color{0.5f, 0.5f, 0.5f, 0.8f}));
    EXPECT_EQ(rect.anchoredPosition, Vec2(7, -20));
    tweens().AnchorPos(rect, {1, 2}, 0.5f);
    Frames(30);
    EXPECT_EQ(rect.anchoredPosition, Vec2(1, 2));
}

// ------------------------------------------------------------------ every curve, two paths

// Mid-flight moves are written inline by the update loop, the rest through the general path: a curve or a
// frame of reference changed in one of them shows against a float tween of the same curve.
constexpr const char* kEaseNames[] = {
    "Linear",  "InSine",    "OutSine",    "InOutSine",    "InQuad",   "OutQuad",   "InOutQuad",   "InCubic",
    "OutCubic", "InOutCubic", "InQuart",  "OutQuart",     "InOutQuart", "InQuint", "OutQuint",    "InOutQuint",
    "InExpo",  "OutExpo",   "InOutExpo",  "InCirc",       "OutCirc",  "InOutCirc", "InBack",      "OutBack",
    "InOutBack", "InElastic", "OutElastic", "InOutElastic", "InBounce", "OutBounce", "InOutBounce",
};
constexpr int kEaseCount = static_cast<int>(std::size(kEaseNames));
// The names are looked up by the number of the ease, so the array must keep the enum's order. This
// catches a different count, but not two names swapped.
static_assert(static_cast<int>(Ease::InOutBounce) + 1 == kEaseCount);

class EveryEaseTest : public ::testing::TestWithParam<int> {
protected:
    Ease ease() const { return static_cast<Ease>(GetParam()); }
};

TEST_P(EveryEaseTest, WorldMoveOfAParentedNodeFollowsTheSameCurveAsAFloat) {
    Scene scene;
    Node& parent = scene.CreateNode("parent");
    // The offset and scale make world and local coordinates differ: to reach world x = 10 the
    // child needs a local x of (10 - 5) / 2 = 2.5. A move that skipped the conversion would end
    // elsewhere.
    parent.SetPosition({5, -3, 2});
    parent.SetLocalScale({2, 2, 2});
    Node& child = scene.CreateNode("child", &parent);
    float value = 0;
    scene.tweens().Move(child, {10, 0, 0}, 1).SetEase(ease());
    // This tween runs from 0 to 10 in the same frames, so value / 10 is the eased fraction,
    // including any overshoot. With start.x at 5 and value at 5, the child is expected at 5 + 5 *
    // 0.5 = 7.5.
    scene.tweens().Float([&] { return value; }, [&](float v) { value = v; }, 10, 1).SetEase(ease());
    const Vec3 start = child.position();
    for (int frame = 1; frame <= 60; ++frame) {
        scene.RunFrame(kDt);
        const float expected = start.x + (10 - start.x) * (value / 10);
        ASSERT_NEAR(child.position().x, expected, 1e-3f) << "frame " << frame;
        ASSERT_NEAR(child.position().y, start.y * (1 - value / 10), 1e-3f) << "frame " << frame;
    }
    EXPECT_EQ(child.position(), Vec3(10, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Curves, EveryEaseTest, ::testing::Range(0, kEaseCount),
                         [](const ::testing::TestParamInfo<int>& curve) { return std::string(kEaseNames[curve.param]); });

// ------------------------------------------------------------------ awaited by routines

struct Owner : Component {};

// The pointers are copied into the coroutine, but what they point to must outlive it. Each
// co_await gives true when the tween ran to its end.
Routine MoveTwice(Tweens* tweens, Node* node, std::vector<bool>* results) {
    results->push_back(co_await tweens->Move(*node, {1, 0, 0}, 0.5f));
    results->push_back(co_await tweens->Move(*node, {2, 0, 0}, 0.5f));
}

TEST_F(TweenTest, RoutineResumesInTheFrameItsTweenEnds) {
    Owner& owner = node.Add<Owner>();
    std::vector<bool> results;
    (void)owner.StartRoutine(MoveTwice(&tweens(), &node, &results));
    Frames(29);
    EXPECT_TRUE(results.empty());
    Frames(1);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(node.position(), Vec3(1, 0, 0));
    // The routine makes its second move while resuming in frame 30, so that move ends in frame 60.
    // Waking up one frame late would leave the second result missing here.
    Frames(30);
    EXPECT_EQ(results, (std::vector<bool>{true, true}));
    EXPECT_EQ(node.position(), Vec3(2, 0, 0));
    EXPECT_EQ(scene.routines().running(), 0);
}

Routine AwaitOne(Tween tween, std::vector<bool>* results) { results->push_back(co_await tween); }

TEST_F(TweenTest, KilledOrOrphanedTweenWakesItsRoutineWithFalse) {
    Owner& owner = scene.CreateNode("owner").Add<Owner>();
    std::vector<bool> results;
    Tween killed = tweens().Move(node, {1, 0, 0}, 1);
    (void)owner.StartRoutine(AwaitOne(killed, &results));
    killed.Kill();
    // No frame has run since the kill, so Kill itself has to wake the routine. For the destroyed
    // target below, the false comes with the following frames.
    EXPECT_EQ(results, std::vector<bool>{false});

    Node& doomed = scene.CreateNode("doomed");
    (void)owner.StartRoutine(AwaitOne(tweens().Move(doomed, {1, 0, 0}, 1), &results));
    scene.Destroy(doomed);
    Frames(2);
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
    EXPECT_EQ(scene.routines().running(), 0);
}

TEST_F(TweenTest, AwaitedTweenDiesWithItsRoutinesWhenTheOwnerIsDeactivated) {
    Node& ownerNode = scene.CreateNode("owner");
    Owner& owner = ownerNode.Add<Owner>();
    std::vector<bool> results;
    (void)owner.StartRoutine(AwaitOne(tweens().Move(node, {1, 0, 0}, 1), &results));
    Frames(10);
    const Vec3 stopped = node.position();
    // The tween moves another node that stays active. It stops because the routine awaiting it
    // ends with its owner, and the routine does not resume, so not even a false is recorded.
    ownerNode.SetActive(false);
    Frames(60);
    EXPECT_EQ(node.position(), stopped);
    EXPECT_TRUE(results.empty());  // the routine went with its owner's deactivation
    EXPECT_EQ(tweens().activeCount(), 0);
}

TEST_F(TweenTest, OwnedTweenDiesWithItsDestroyedOwner) {
    Node& ownerNode = scene.CreateNode("owner");
    Owner& owner = ownerNode.Add<Owner>();
    // SetOwner ties the tween to a component that is not its target: node lives on, yet the tween
    // has to end with owner.
    tweens().Move(node, {1, 0, 0}, 1).SetOwner(owner);
    Frames(10);
    scene.Destroy(owner);
    Frames(1);  // it goes at the end of this frame
    const Vec3 stopped = node.position();
    Frames(60);
    EXPECT_EQ(node.position(), stopped);
    EXPECT_EQ(tweens().activeCount(), 0);
}

}  // namespace
}  // namespace chiselry
