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
    EXPECT_NEAR(scene.pointer().position.x, 10.5f, 1e-4);
    EXPECT_NEAR(scene.pointer().position.y, apptest::kHeight - 20.5f, 1e-4);

    PushMouseButton(SDL_MOUSEBUTTONUP, 30, 900);
    ASSERT_TRUE(context.PumpEvents(scene));
    scene.input().TakeSnapshot();
    EXPECT_TRUE(scene.pointer().released);
    EXPECT_NEAR(scene.pointer().position.y, apptest::kHeight - 900.5f, 1e-4);
}

TEST(GlContextTest, EscapeOrClosingEndsTheLoop) {
    GlContext& context = apptest::TestContext();
    Scene scene;
    PushKey(SDLK_ESCAPE);
    EXPECT_FALSE(context.PumpEvents(scene));
    EXPECT_TRUE(context.PumpEvents(scene)) << "only once asked";
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(context.PumpEvents(scene));
}

}  // namespace
}  // namespace chiselry
