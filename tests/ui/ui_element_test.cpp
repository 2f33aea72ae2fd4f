/*
 * Follows a single element from activation, where its rest pose is settled and it may be hidden,
 * through its in, out and idle animations. A test makes the element under the inactive root, sets
 * its fields and calls Start(), then runs the animation routines itself and steps frames. Most
 * checks compare the state, the pose and the number of running routines, which together show what
 * a stop, a deactivation or an overlap leaves behind.
 */
#include "ui/ui_element.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/tween.h"
#include "ui/ui_conditional_initial_transform.h"
#include "ui/ui_test_scene.h"

namespace chiselry {
namespace {

using State = UIElement::State;
using uitest::UIScene;

class UIElementTest : public ::testing::Test {
protected:
    // The element is built under the inactive root; Start() activates it.
    UIElement& MakeElement(Vec2 pos = {10, 20}, Vec3 scale = {1, 1, 1}) {
        node = &ui.AddRect(ui.root, "element", pos);
        node->SetLocalScale(scale);
        return node->Add<UIElement>();
    }
    // Element routines normally belong to the canvas; here the element owns them.
    void RunIn(UIElement& e) { e.StartRoutine(e.AnimateIn()); }
    void RunOut(UIElement& e) { e.StartRoutine(e.AnimateOut()); }
    [[nodiscard]] Vec2 pos() const { return node->Get<RectTransform>()->anchoredPosition; }
    [[nodiscard]] int routines() { return ui.scene.routines().running(); }

    UIScene ui;
    Node* node = nullptr;
};

TEST_F(UIElementTest, FirstMatchingConditionalRecordGivesAndAppliesTheRestPose) {
    UIElement& e = MakeElement({10, 20});
    auto& landscape = node->Add<UIConditionalInitialTransform>();  // default 16:9 misses the 1080x1920 screen
    landscape.initialAnchoredPosition = {1, 1};
    // Both records match the portrait screen and differ only in x, so the result 300 shows that
    // the one added first wins.
    for (const float x : {300.0f, 400.0f}) {
        auto& portrait = node->Add<UIConditionalInitialTransform>();
        portrait.Resolution = {9, 16};
        portrait.initialAnchoredPosition = {x, 50};
        portrait.initialScale = {2, 2, 2};
    }
    ui.Start();
    EXPECT_EQ(e.initialAnchoredPosition, Vec2(300, 50));
    EXPECT_EQ(e.initialScale, Vec3(2));
    EXPECT_EQ(pos(), Vec2(300, 50));
    EXPECT_EQ(node->localScale(), Vec3(2));
}

TEST_F(UIElementTest, WithoutAMatchingRecordTheAuthoredPoseIsTheRestPose) {
    UIElement& e = MakeElement({10, 20}, {3, 3, 3});
    node->Add<UIConditionalInitialTransform>().initialAnchoredPosition = {1, 1};
    ui.Start();
    EXPECT_EQ(e.initialAnchoredPosition, Vec2(10, 20));
    EXPECT_EQ(e.initialScale, Vec3(3));
    EXPECT_EQ(pos(), Vec2(10, 20));
    EXPECT_EQ(e.elementState, State::Unknown);
}

TEST_F(UIElementTest, ReactivationKeepsTheRestPoseAndHidesAgain) {
    UIElement& e = MakeElement({10, 20});
    e.hideOnStart = true;
    e.animationsIn.slide.hiddenElementOffset = {0, -100};  // used although the slide is off
    ui.Start();
    EXPECT_EQ(e.elementState, State::Hidden);
    // The rest position plus the offset: 20 - 100 = -80.
    EXPECT_EQ(pos(), Vec2(10, -80));

    // State and position are spoiled on purpose: a second activation that read the pose afresh
    // would take (500, 500) as the rest position.
    e.elementState = State::Idle;
    node->Get<RectTransform>()->anchoredPosition = {500, 500};
    node->SetActive(false);
    node->SetActive(true);
    EXPECT_EQ(e.initialAnchoredPosition, Vec2(10, 20));
    EXPECT_EQ(e.elementState, State::Hidden);
    EXPECT_EQ(pos(), Vec2(10, -80));
}

TEST_F(UIElementTest, DefaultHiddenPositionIsTheRestPosition) {
    UIElement& e = MakeElement({10, 20});
    e.hideOnStart = true;
    ui.Start();
    EXPECT_EQ(pos(), Vec2(10, 20));
}

TEST_F(UIElementTest, WithoutAnimationsInAndOutTheStateFlipsAtOnceInPlace) {
    UIElement& e = MakeElement({10, 20});
    e.hideOnStart = true;
    // Sets the hidden position apart from the rest position, so that any move by the two routines
    // would show.
    e.animationsIn.slide.hiddenElementOffset = {0, -100};
    ui.Start();
    RunIn(e);
    EXPECT_EQ(e.elementState, State::Idle);  // at its hidden position, yet Idle
    EXPECT_EQ(pos(), Vec2(10, -80));
    RunOut(e);
    EXPECT_EQ(e.elementState, State::Hidden);
    EXPECT_EQ(pos(), Vec2(10, -80));
}

TEST_F(UIElementTest, AnimatedInAndOutReachTheirStateWhenTheWaitEnds) {
    UIElement& e = MakeElement({10, 20});
    e.enableAnimationsIn = e.enableAnimationsOut = true;
    e.animationsIn.slide.enabled = e.animationsOut.slide.enabled = true;
    e.animationsIn.slide.hiddenElementOffset = e.animationsOut.slide.hiddenElementOffset = {0, -100};
    ui.Start();
    RunIn(e);
    EXPECT_EQ(e.elementState, State::AnimatingIn);
    // No duration is set here, so the default applies: it is not over after 27 frames and is over
    // after 33.
    ui.Seconds(0.45f);
    EXPECT_EQ(e.elementState, State::AnimatingIn);
    ui.Seconds(0.1f);
    EXPECT_EQ(e.elementState, State::Idle);
    EXPECT_EQ(pos(), Vec2(10, 20));

    RunOut(e);
    EXPECT_EQ(e.elementState, State::AnimatingOut);
    ui.Seconds(0.55f);
    EXPECT_EQ(e.elementState, State::Hidden);
    EXPECT_EQ(pos(), Vec2(10, -80));
}

TEST_F(UIElementTest, AnInRoutineEndingLastLeavesTheElementIdle) {
    UIElement& e = MakeElement();
    e.enableAnimationsIn = true;
    e.animationsIn.scale.enabled = true;
    ui.Start();
    RunIn(e);
    ui.Seconds(0.2f);
    // Starting the out routine does not cancel the in routine. That one has waited 12 frames, and
    // 24 more bring it to its end, where it writes Idle over Hidden: the routine that finishes
    // last decides the state.
    RunOut(e);  // out-animations off: Hidden at once, while the in-routine still waits
    EXPECT_EQ(e.elementState, State::Hidden);
    ui.Seconds(0.4f);
    EXPECT_EQ(e.elementState, State::Idle);
}

TEST_F(UIElementTest, PulsingFollowsTheSineOfGameTimeAndStartsOnce) {
    UIElement& e = MakeElement({0, 0}, {2, 2, 2});
    e.enableIdleAnimation = true;
    e.idleAnimation = UIElement::IdleAnimationType::Pulsing;
    e.idlePulsing.timeOffset = 0.5f;
    ui.Start();
    e.StartIdleAnimation();
    e.StartIdleAnimation();
    EXPECT_EQ(routines(), 1);
    ui.Seconds(0.7f);
    // The sine runs from -1 to 1 and is mapped to k from 0 to 1, which gives a factor from 0.9 to
    // 1.1. On a rest scale of 2 the element pulses between 1.8 and 2.2.
    const float k = (std::sin(0.5f + ui.scene.time() * 1.25f) + 1) * 0.5f;
    EXPECT_NEAR(node->localScale().x, 2 * (0.9f + 0.2f * k), 1e-4f);

    e.StopIdleAnimation();
    EXPECT_EQ(routines(), 0);
    EXPECT_EQ(node->localScale(), Vec3(2));
}

TEST_F(UIElementTest, StoppedRotationKeepsItsLastAngle) {
    UIElement& e = MakeElement();
    e.enableIdleAnimation = true;
    e.idleAnimation = UIElement::IdleAnimationType::Rotating;
    ui.Start();
    e.StartIdleAnimation();
    ui.Seconds(1);
    const Quat last = node->rotation();
    EXPECT_GT(AngleBetween(last, kIdentity), 1.0f);
    EXPECT_LE(AngleBetween(last, kIdentity), 10.01f);
    // Unlike pulsing, rotation is not undone by the stop; the 30 frames after it show that the
    // element no longer turns.
    e.StopIdleAnimation();
    ui.Seconds(0.5f);
    EXPECT_LT(AngleBetween(node->rotation(), last), 1e-3f);
}

TEST_F(UIElementTest, StopOnAnElementThatIsNotIdleOnlyClearsTheFlag) {
    UIElement& e = MakeElement({0, 0}, {2, 2, 2});
    e.enableIdleAnimation = true;
    e.idleAnimation = UIElement::IdleAnimationType::Pulsing;
    ui.Start();
    e.StartIdleAnimation();
    ui.Seconds(0.5f);
    // The stop goes by the state at the moment of the call. With the state changed first, the
    // routine keeps running and the scale is not put back, so the order of these two steps
    // matters.
    e.elementState = State::AnimatingIn;
    e.StopIdleAnimation();
    EXPECT_EQ(routines(), 1);  // still pulsing
    EXPECT_NE(node->localScale(), Vec3(2));
    e.StartIdleAnimation();    // the flag is clear, so a second pulse starts
    EXPECT_EQ(routines(), 2);
}

TEST_F(UIElementTest, DeactivationEndsPulsingButKeepsItFromRestartingUntilStopped) {
    UIElement& e = MakeElement();
    e.enableIdleAnimation = true;
    e.idleAnimation = UIElement::IdleAnimationType::Pulsing;
    ui.Start();
    e.StartIdleAnimation();
    // Deactivation ends the routine but leaves the started flag set, so the next start is ignored
    // until StopIdleAnimation() has cleared it.
    node->SetActive(false);
    node->SetActive(true);
    EXPECT_EQ(routines(), 0);
    e.StartIdleAnimation();
    EXPECT_EQ(routines(), 0);
    e.StopIdleAnimation();
    e.StartIdleAnimation();
    EXPECT_EQ(routines(), 1);
}

TEST_F(UIElementTest, PunchScaleLoopsUntilStoppedAndThenRestsAtTheRestPose) {
    UIElement& e = MakeElement({10, 20}, {2, 2, 2});
    e.enableIdleAnimation = true;
    e.idleAnimation = UIElement::IdleAnimationType::PunchScale;
    ui.Start();
    e.StartIdleAnimation();
    bool moved = false;
    for (int i = 0; i < 60; ++i) {  // three loops of 0.3 s and more
        ui.Frames(1);
        // Collected over all frames, because the scale may happen to be at rest in any single one
        // of them.
        moved |= node->localScale() != Vec3(2);
    }
    EXPECT_TRUE(moved);
    EXPECT_GT(ui.scene.tweens().activeCount(), 0);
    // Moved away so that the check below shows the stop restoring the position as well as the
    // scale.
    node->Get<RectTransform>()->anchoredPosition = {0, 0};
    e.StopIdleAnimation();
    EXPECT_EQ(ui.scene.tweens().activeCount(), 0);
    ui.Seconds(0.2f);
    EXPECT_EQ(node->localScale(), Vec3(2));
    EXPECT_EQ(pos(), Vec2(10, 20));
}

TEST_F(UIElementTest, ADestroyedElementEndsTheRoutineThatAnimatesIt) {
    UIElement& e = MakeElement();
    e.enableAnimationsIn = true;
    e.animationsIn.scale.enabled = true;
    // The routine belongs to a node that outlives the element, so destroying the element does not
    // end it through its owner; it has to notice the loss itself when it is next stepped.
    Node& owner = ui.root.AddChild("owner");
    struct Owner : Component {};
    Owner& o = owner.Add<Owner>();
    ui.Start();
    o.StartRoutine(e.AnimateIn());
    ui.scene.Destroy(*node);
    ui.Seconds(1);
    EXPECT_EQ(ui.scene.routines().running(), 0);
}

}  // namespace
}  // namespace chiselry
