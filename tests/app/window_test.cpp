/*
 * Feeds made-up SDL events to the window and checks what reaches the scene. The steps have a fixed
 * order: push events, let PumpEvents drain the queue into the scene, call TakeSnapshot, then read
 * scene.pointer(). SDL's y runs down from the top while the pointer's runs up from the bottom. The
 * SDL queue is shared by the whole process, so a test should end with its events pumped, the
 * button up and the window back.
 */
#include "app/window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "gl_test_scene.h"

namespace chiselry {
namespace {

void PushMouseButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void PushTouchMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.which = SDL_TOUCH_MOUSEID;  // what SDL makes of a touch
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    // The event is a union and type may be a motion or a button, so the touch mark is set through
    // both members.
    e.motion.which = SDL_TOUCH_MOUSEID;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// x and y are fractions of the window from 0 to 1, measured from the top left, not pixels. The
// touchId is fixed, so the fingers belong to one device and differ by fingerId.
void PushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void PushWindowEvent(SDL_WindowEventID event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void PushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

TEST(GlContextTest, HeadlessContextHasTheAskedSizeAndGivesItToTheScene) {
    GlContext& context = apptest::TestContext();
    EXPECT_TRUE(context.headless());
    EXPECT_EQ(context.drawableSize(), glm::ivec2(apptest::kWidth, apptest::kHeight));
    Scene scene;
    // A wrong size on purpose: the checks below pass only if PumpEvents writes the real one.
    scene.screen() = {1, 1};
    EXPECT_TRUE(context.PumpEvents(scene));
    EXPECT_EQ(scene.screen().width, apptest::kWidth);
    EXPECT_EQ(scene.screen().height, apptest::kHeight);
}

TEST(GlContextTest, MouseIsThePointerWithItsOriginAtTheBottomLeft) {
    GlContext& context = apptest::TestContext();
    Scene scene;
    PushMouseButton(SDL_MOUSEBUTTONDOWN, 10, 20);
    ASSERT_TRUE(context.PumpEvents(scene));
    scene.input().TakeSnapshot();
    EXPECT_TRUE(scene.pointer().pressed);
    // Half a pixel is added to reach the pixel's centre: x 10 becomes 10.5, and y 20 from the top
    // becomes kHeight - 20.5 from the bottom.
    EXPECT_NEAR(scene.pointer().position.x, 10.5f, 1e-4);
    EXPECT_NEAR(scene.pointer().position.y, apptest::kHeight - 20.5f, 1e-4);

    PushMouseButton(SDL_MOUSEBUTTONUP, 30, 900);
    ASSERT_TRUE(context.PumpEvents(scene));
    scene.input().TakeSnapshot();
    EXPECT_TRUE(scene.pointer().released);
    EXPECT_NEAR(scene.pointer().position.y, apptest::kHeight - 900.5f, 1e-4);
}

TEST(GlContextTest, OneFingerIsThePointerAndTheMouseEventsMadeOfItAreNotCountedAgain) {
    GlContext& context = apptest::TestContext();
    Scene scene;
    // The pointer is returned by value, so p keeps one snapshot's state until the next call.
    // EXPECT is used because ASSERT cannot leave a lambda that returns a value.
    const auto snapshot = [&] {
        EXPECT_TRUE(context.PumpEvents(scene));
        scene.input().TakeSnapshot();
        return scene.pointer();
    };
    PushFinger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    // The point (3, 4) is far from the finger, so a touch mouse event that counted would shift the
    // position checked below.
    PushTouchMouse(SDL_MOUSEBUTTONDOWN, 3, 4);
    PointerSnapshot p = snapshot();
    EXPECT_TRUE(p.pressed);
    EXPECT_NEAR(p.position.x, apptest::kWidth * 0.5f, 1.0f);
    EXPECT_NEAR(p.position.y, apptest::kHeight * 0.75f, 1.0f);

    // A second finger, and the mouse events made from touches, leave the pointer where the first finger is.
    PushFinger(SDL_FINGERDOWN, 8, 0.1f, 0.9f);
    PushFinger(SDL_FINGERMOTION, 8, 0.2f, 0.9f);
    PushTouchMouse(SDL_MOUSEMOTION, 3, 4);
    PushFinger(SDL_FINGERMOTION, 7, 0.6f, 0.25f);
    p = snapshot();
    EXPECT_TRUE(p.held);
    EXPECT_FALSE(p.pressed) << "one press for one touch";
    EXPECT_NEAR(p.position.x, apptest::kWidth * 0.6f, 1.0f);

    PushFinger(SDL_FINGERUP, 8, 0.2f, 0.9f);
    p = snapshot();
    EXPECT_TRUE(p.held) << "the other finger lifting is not the pointer's release";
    PushFinger(SDL_FINGERUP, 7, 0.6f, 0.3f);
    PushTouchMouse(SDL_MOUSEBUTTONUP, 3, 4);
    p = snapshot();
    EXPECT_TRUE(p.released);
    EXPECT_NEAR(p.position.y, apptest::kHeight * 0.7f, 1.0f);
    // Nothing was pushed since the last snapshot, so this one shows that a release lasts for a
    // single snapshot.
    p = snapshot();
    EXPECT_FALSE(p.pressed || p.held || p.released) << "the touch's own mouse release adds nothing";

    // The mouse works again once the finger is up.
    PushMouseButton(SDL_MOUSEBUTTONDOWN, 100, 200);
    p = snapshot();
    EXPECT_TRUE(p.pressed);
    EXPECT_NEAR(p.position.x, 100.5f, 1e-3);
    PushMouseButton(SDL_MOUSEBUTTONUP, 100, 200);
    EXPECT_TRUE(snapshot().released);
}

TEST(GlContextTest, AMinimisedOrUnfocusedWindowIsAwayAndLetsGoOfThePointer) {
    GlContext& context = apptest::TestContext();
    Scene scene;
    struct Case {
        SDL_WindowEventID leave, back;
    };
    // The pairs share one scene and context, so each round has to end with the window back and the
    // pointer free.
    for (const Case c : {Case{SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
                         Case{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
                         Case{SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}}) {
        SCOPED_TRACE(c.leave);
        PushMouseButton(SDL_MOUSEBUTTONDOWN, 10, 10);
        ASSERT_TRUE(context.PumpEvents(scene));
        scene.input().TakeSnapshot();
        ASSERT_TRUE(scene.pointer().held);
        EXPECT_FALSE(context.away());

        PushWindowEvent(c.leave);
        ASSERT_TRUE(context.PumpEvents(scene));
        EXPECT_TRUE(context.away());
        scene.input().TakeSnapshot();
        EXPECT_TRUE(scene.pointer().released) << "a drag does not stay held while away";

        PushWindowEvent(c.back);
        ASSERT_TRUE(context.PumpEvents(scene));
        EXPECT_FALSE(context.away());
        // This late button-up belongs to the drag that was already let go; pumping it and taking a
        // snapshot leaves nothing over for the next pair.
        PushMouseButton(SDL_MOUSEBUTTONUP, 10, 10);
        ASSERT_TRUE(context.PumpEvents(scene));
        scene.input().TakeSnapshot();
    }
    // A click is the player back even when the focus does not come back (no window manager to hand it).
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(context.PumpEvents(scene));
    ASSERT_TRUE(context.away());
    PushMouseButton(SDL_MOUSEBUTTONDOWN, 10, 10);
    PushMouseButton(SDL_MOUSEBUTTONUP, 10, 10);
    ASSERT_TRUE(context.PumpEvents(scene));
    EXPECT_FALSE(context.away());

    // Both must be back: focus regained but still minimised is away.
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    // Focus goes and comes back while the window stays minimised, so regaining it clears one of
    // two reasons to be away; RESTORED clears the other.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(context.PumpEvents(scene));
    EXPECT_TRUE(context.away());
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    ASSERT_TRUE(context.PumpEvents(scene));
    EXPECT_FALSE(context.away());
}

TEST(GlContextTest, EscapeOrClosingEndsTheLoop) {
    GlContext& context = apptest::TestContext();
    Scene scene;
    PushKey(SDLK_ESCAPE);
    EXPECT_FALSE(context.PumpEvents(scene));
    // The request is used up by the call that reports it, so the context can go on pumping
    // afterwards.
    EXPECT_TRUE(context.PumpEvents(scene)) << "only once asked";
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(context.PumpEvents(scene));
}

}  // namespace
}  // namespace chiselry
