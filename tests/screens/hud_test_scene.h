#pragma once
// The play interface on a real GUI controller, small: the in-game screen with its four panels as siblings,
// the tool bar, the hints with a finger, the aimer, the counters, the likes stream, the result screen and
// the fade. Every canvas element slides in and out in 0.2 s, so showing and hiding take frames. Built
// inactive; Start() activates it and runs the first frame (the controller and the aimer start in it).

#include <array>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "auction/like_object.h"
#include "auction/likes_producer.h"
#include "platform/image.h"
#include "platform/rect_transform.h"
#include "platform/template.h"
#include "platform/text.h"
#include "screens/aimer.h"
#include "screens/finger.h"
#include "screens/gui_controller.h"
#include "screens/hints_canvas.h"
#include "screens/in_game_screen.h"
#include "screens/tools_bar.h"
#include "screens/win_screen.h"
#include "ui/ui_test_scene.h"

namespace chiselry::hudtest {

inline constexpr float kSlide = 0.2f;

struct HudScene : uitest::UIScene {
    GUIController& gui = root.Add<GUIController>();
    InGameScreen* inGame = nullptr;
    UICanvas* progress = nullptr;
    UICanvas* next = nullptr;
    UICanvas* indicator = nullptr;
    UICanvas* levelPanel = nullptr;
    ToolsBar* bar = nullptr;
    HintsCanvas* hints = nullptr;
    std::array<UICanvas*, 4> hint{};
    Finger* finger = nullptr;
    Aimer* aimer = nullptr;
    LikesProducer* likes = nullptr;
    WinScreen* win = nullptr;
    UICanvas* fade = nullptr;

    HudScene() {
        gui.canvasRect = &root.Add<RectTransform>();
        gui.canvasRect->size = {1080, 1920};

        inGame = &AddScreen<InGameScreen>("InGame", ShowCanvasMode::SingleSync);
        inGame->progressScreen = progress = &Panel("Progress");
        inGame->nextScreen = next = &Panel("Next");
        inGame->gameplayIndicator = indicator = &Panel("Indicator");
        inGame->levelPanel = levelPanel = &Panel("Level");
        inGame->fillBar = &AddRect(progress->node(), "Fill").Add<Image>();
        inGame->levelText = &AddRect(levelPanel->node(), "Text").Add<Text>();
        bar = &indicator->node().Add<ToolsBar>();
        for (auto [name, count, list] : {std::tuple{"Two", 2, &bar->listTwoTools}, std::tuple{"Three", 3, &bar->listThreeTools}}) {
            Node& row = AddRect(indicator->node(), name);
            (count == 2 ? bar->twoToolsBar : bar->threeToolsBar) = &row;
            for (int i = 0; i < count; ++i) list->emplace_back(&AddRect(row, "Mark" + std::to_string(i)));
        }
        inGame->toolsBar = bar;

        hints = &AddScreen<HintsCanvas>("Hints", ShowCanvasMode::AlwaysVisible);
        hints->deactivateOnStart = false;
        finger = &AddScreen<Finger>("Finger", ShowCanvasMode::Additive, &hints->node());
        for (Vec2 p : {Vec2(0, 0), Vec2(100, 50), Vec2(200, 0)}) finger->pathPoses.emplace_back(&AddRect(finger->node(), "Path", p));
        finger->finger = &AddRect(finger->node(), "Picture");
        hints->finger = finger;
        for (int i = 0; i < 4; ++i) {
            hint[static_cast<size_t>(i)] = &Panel("Hint" + std::to_string(i), &hints->node());
            hints->gameplayHints.emplace_back(hint[static_cast<size_t>(i)]);
        }

        Node& aimerNode = AddRect(root, "Aimer");
        aimerNode.SetLocalScale(Vec3(1.5f));
        aimer = &aimerNode.Add<Aimer>();
        aimer->loadedIm = &AddRect(aimerNode, "Load").Add<Image>();
        gui.aimer = aimer;

        Node& counters = AddRect(root, "Counters");
        gui.coins = &AddRect(counters, "Coins").Add<Text>();
        gui.diamonds = &AddRect(counters, "Diamonds").Add<Text>();
        gui.likesSide = &AddRect(counters, "Likes").Add<Text>();
        gui.levelLab = &AddRect(counters, "Level").Add<Text>();

        Node& stream = AddRect(root, "Stream");
        likes = &stream.Add<LikesProducer>();
        likes->leftPos = AddRect(stream, "L", {-100, 1000}).Get<RectTransform>();
        likes->rightPos = AddRect(stream, "R", {100, 1000}).Get<RectTransform>();
        likes->botPos = AddRect(stream, "B", {0, -1000}).Get<RectTransform>();
        likes->flowed.push_back(std::make_shared<const Template>("Like", [](Node& n) {
            n.Add<RectTransform>();
            n.Add<LikeObject>();
        }));
        gui.likesProducer = likes;

        win = &AddScreen<WinScreen>("Win", ShowCanvasMode::SingleSync);
        AddElement(win->node(), "Win-e", kSlide);
        win->objectName = &AddRect(win->node(), "Name").Add<Text>();
        win->doneObject = &AddRect(win->node(), "Done");
        win->likes = &AddRect(*win->doneObject, "Likes").Add<Text>();
        win->auctionObject = &AddRect(win->node(), "Sold");
        win->coins = &AddRect(*win->auctionObject, "Coins").Add<Text>();
        gui.winScreen = win;
        gui.photoImage = &AddRect(win->node(), "Photo").Add<Image>();

        gui.fadeScreen = fade = &Panel("Fade");
        gui.hintsCanvas = hints;
        gui.inGameScreen = inGame;
    }

    void Start() {
        UIScene::Start();
        Frames(1);
    }

    template <class C>
    C& AddScreen(const std::string& name, ShowCanvasMode mode, Node* parent = nullptr) {
        C& c = AddRect(parent ? *parent : root, name).Add<C>();
        c.SetCanvasName(name);
        c.showMode = mode;
        Recorded(c, name);
        return c;
    }
    // An Additive canvas with one sliding element.
    UICanvas& Panel(const std::string& name, Node* parent = nullptr) {
        UICanvas& c = AddCanvas(name, ShowCanvasMode::Additive, parent);
        AddElement(c.node(), name + "-e", kSlide);
        return c;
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
