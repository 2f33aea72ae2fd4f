#pragma once
// The play interface as the game builds it, on a UI scene whose canvases record their events: the in-game
// screen with its four panels, the tool bar, the hints with a finger, the aimer, the counters, the likes
// stream, the result screen, the league and the fade. Built inactive; Start() activates it and runs the
// first frame (the controller and the aimer start in it).

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "content/interface_builder.h"
#include "platform/image.h"
#include "platform/rect_transform.h"
#include "platform/text.h"
#include "screens/aimer.h"
#include "screens/finger.h"
#include "screens/gui_controller.h"
#include "screens/hints_canvas.h"
#include "screens/in_game_screen.h"
#include "screens/likes_producer.h"
#include "screens/rank_screen.h"
#include "screens/tools_bar.h"
#include "screens/win_screen.h"
#include "ui/ui_test_scene.h"

namespace chiselry::hudtest {

// The longest slide of the interface's panels and the fade's way out.
inline constexpr float kSlide = 0.3f;
inline constexpr float kAimerScale = 1.5f;  // the aimer's authored scale in these tests

struct HudScene : uitest::UIScene {
    GameInterface ui = BuildGameInterface(scene, &root);
    GUIController& gui = *ui.gui;
    InGameScreen* inGame = ui.inGame.get();
    UICanvas* progress = inGame->progressScreen.get();
    UICanvas* next = inGame->nextScreen.get();
    UICanvas* indicator = inGame->gameplayIndicator.get();
    UICanvas* levelPanel = inGame->levelPanel.get();
    ToolsBar* bar = inGame->toolsBar.get();
    HintsCanvas* hints = ui.hints.get();
    std::array<UICanvas*, 4> hint{};
    Finger* finger = hints->finger.get();
    Aimer* aimer = ui.aimer.get();
    Text* levelLabel = nullptr;  // the counters' level label
    LikesProducer* likes = ui.likesStream.get();
    WinScreen* win = ui.winScreen.get();
    RankScreen* league = ui.league.get();
    UICanvas* fade = ui.fade.get();

    HudScene() {
        for (size_t i = 0; i < hint.size(); ++i) hint[i] = hints->gameplayHints[i].get();
        aimer->node().SetLocalScale(Vec3(kAimerScale));
        if (Node* level = ui.coins->node().parent()->parent()->Find("Level/Text")) levelLabel = level->Get<Text>();
        // Events are named after the test's short names of the canvases.
        for (auto [canvas, name] : {std::pair{static_cast<UICanvas*>(inGame), "InGame"}, std::pair{progress, "Progress"},
                                    std::pair{next, "Next"}, std::pair{indicator, "Indicator"},
                                    std::pair{levelPanel, "Level"}, std::pair{static_cast<UICanvas*>(hints), "Hints"},
                                    std::pair{static_cast<UICanvas*>(win), "Win"},
                                    std::pair{static_cast<UICanvas*>(league), "League"}, std::pair{fade, "Fade"}})
            Recorded(*canvas, name);
        for (size_t i = 0; i < hint.size(); ++i) Recorded(*hint[i], "Hint" + std::to_string(i));
    }

    void Start() {
        UIScene::Start();
        Frames(1);
    }

    [[nodiscard]] static bool Shown(const UICanvas* c) { return c->visible && c->node().activeSelf(); }
    [[nodiscard]] static bool Gone(const UICanvas* c) { return !c->visible && !c->node().activeSelf(); }

private:
    void Recorded(UICanvas& c, const std::string& name) {
        for (auto [event, what] : {std::pair{&c.onInAnimationStart, " in start"}, std::pair{&c.onInAnimationEnd, " in end"},
                                   std::pair{&c.onOutAnimationStart, " out start"}, std::pair{&c.onOutAnimationEnd, " out end"}})
            event->AddListener([this, line = name + what] {
                events.push_back(line);
                eventFrames.push_back(scene.clock().frameCount);
            });
    }
};

}  // namespace chiselry::hudtest
