#pragma once
// Pieces for the game-flow tests: a model template built in code, a phase that does what the test tells
// it to, and the real interface controller with just the screens the engine talks to.

#include <memory>
#include <string>

#include "game/custom_gameplay.h"
#include "game/game_engine.h"
#include "auction/like_object.h"
#include "auction/likes_producer.h"
#include "platform/image.h"
#include "platform/node.h"
#include "platform/rect_transform.h"
#include "platform/scene.h"
#include "platform/template.h"
#include "platform/text.h"
#include "screens/aimer.h"
#include "screens/finger.h"
#include "screens/gui_controller.h"
#include "screens/hints_canvas.h"
#include "screens/in_game_screen.h"
#include "screens/punched.h"
#include "screens/tools_bar.h"
#include "screens/win_screen.h"
#include "sculpting/model_template.h"
#include "sculpting/sculpture_model.h"

namespace chiselry::gametest {

// A root carrying the SculptureModel, with a turntable under it.
inline ModelTemplateRef TestModel(const std::string& name, GameplayType lastArtGameplay) {
    auto model = std::make_shared<ModelTemplate>();
    model->lastArtGameplay = lastArtGameplay;
    model->recipe = Template(name, [name](Node& root) {
        SculptureModel& sculp = root.Add<SculptureModel>();
        sculp.modelName = name;
        sculp.basePos = &root.AddChild("basePos");
    });
    return model;
}

// A phase that finishes, lets the player finish and counts its steps when the test says so. The first
// phase of a level makes the model the way the sculpting phase does; the others take it over. Base is
// CustomGameplay, or a concrete phase when a test needs its fields (its own activation is not run).
template <class Base>
class ScriptedPhaseOf final : public Base {
public:
    bool makesModel = false;
    bool finishOnInput = false;  // finishes inside the engine's per-frame call
    int moreSteps = 0;           // steps left after the current one
    float completion = 0;

    int inputs = 0;
    int activations = 0;
    int deactivations = 0;
    int confirmedSteps = 0;
    int playedSteps = 0;

    void HandleInput() override {
        ++inputs;
        if (finishOnInput) {
            finishOnInput = false;
            Finish();
        }
    }
    void Activate() override {
        CustomGameplay::Activate();
        ++activations;
        if (makesModel)
            this->InitModel();
        else
            this->SetModel(GameEngine::instance->GetSculptedModel());
    }
    void Deactivate() override {
        CustomGameplay::Deactivate();
        ++deactivations;
    }
    void ConfirmCurrentStep() override { ++confirmedSteps; }
    void PlayNextStep() override {
        ++playedSteps;
        --moreSteps;
    }
    bool HasMoreSteps() override { return moreSteps > 0; }
    float GetCompletionFactor() override { return completion; }

    void Finish() { this->OnFinished(this->sculp); }
    void CanFinish() { this->OnPlayerCanFinish(this->sculp); }
    [[nodiscard]] bool finished() const { return this->workFinished; }
};
using ScriptedPhase = ScriptedPhaseOf<CustomGameplay>;

template <class C = UICanvas>
C& AddCanvas(Node& parent, const std::string& name) {
    Node& node = parent.AddChild(name);
    node.Add<RectTransform>();
    C& canvas = node.Add<C>();
    canvas.SetCanvasName(name);
    canvas.showMode = ShowCanvasMode::Additive;
    return canvas;
}

template <class C>
C& AddPiece(Node& parent, const std::string& name) {
    Node& node = parent.AddChild(name);
    node.Add<RectTransform>();
    return node.Add<C>();
}

// The interface controller over the screens the level loop uses; canvases without elements, so showing
// and hiding take effect at once. The root comes up active, so the master canvas registers them.
inline GUIController& BuildInterface(Scene& scene) {
    Node& root = scene.CreateNode("ui");
    root.SetActive(false);
    root.Add<UIRoot>();
    GUIController& gui = root.Add<GUIController>();

    InGameScreen& inGame = AddCanvas<InGameScreen>(root, "inGame");
    inGame.progressScreen = &AddCanvas(inGame.node(), "progress");
    inGame.nextScreen = &AddCanvas(inGame.node(), "next");
    inGame.gameplayIndicator = &AddCanvas(inGame.node(), "indicator");
    inGame.levelPanel = &AddCanvas(inGame.node(), "levelPanel");
    inGame.fillBar = &AddPiece<Image>(inGame.node(), "fill");
    inGame.levelText = &AddPiece<Text>(inGame.node(), "level");
    ToolsBar& tools = AddPiece<ToolsBar>(inGame.gameplayIndicator->node(), "tools");
    tools.twoToolsBar = &tools.node().AddChild("two");
    tools.threeToolsBar = &tools.node().AddChild("three");
    for (int i = 0; i < 2; ++i) tools.listTwoTools.push_back(&tools.twoToolsBar->AddChild("mark"));
    for (int i = 0; i < 3; ++i) tools.listThreeTools.push_back(&tools.threeToolsBar->AddChild("mark"));
    inGame.toolsBar = &tools;
    gui.inGameScreen = &inGame;

    HintsCanvas& hints = AddCanvas<HintsCanvas>(root, "hints");
    for (const char* name : {"hintSculpt", "hintSpray", "hintPaint", "hintAuction"})
        hints.gameplayHints.push_back(&AddCanvas(hints.node(), name));
    Finger& finger = AddCanvas<Finger>(hints.node(), "finger");
    finger.pathPoses.push_back(&finger.node().AddChild("from"));
    finger.finger = &finger.node().AddChild("picture");
    hints.finger = &finger;
    gui.hintsCanvas = &hints;

    // What a finished model brings up: the likes stream, the result screen and the photo.
    LikesProducer& likes = AddPiece<LikesProducer>(root, "likesStream");
    likes.leftPos = &likes.node().AddChild("left").Add<RectTransform>();
    likes.rightPos = &likes.node().AddChild("right").Add<RectTransform>();
    likes.botPos = &likes.node().AddChild("bottom").Add<RectTransform>();
    likes.botPos->anchoredPosition = {0, -1000};
    likes.flowed.push_back(std::make_shared<const Template>("like", [](Node& n) {
        n.Add<RectTransform>();
        n.Add<LikeObject>();
    }));
    gui.likesProducer = &likes;
    WinScreen& win = AddCanvas<WinScreen>(root, "win");
    win.objectName = &AddPiece<Text>(win.node(), "name");
    win.doneObject = &win.node().AddChild("done");
    win.likes = &AddPiece<Text>(*win.doneObject, "likes");
    win.likeObjs.emplace_back(&AddPiece<Punched>(*win.doneObject, "like"));
    win.auctionObject = &win.node().AddChild("sold");
    win.coins = &AddPiece<Text>(*win.auctionObject, "coins");
    gui.winScreen = &win;
    gui.photoImage = &AddPiece<Image>(win.node(), "photo");

    gui.fadeScreen = &AddCanvas(root, "fade");
    gui.aimer = &AddPiece<Aimer>(root, "aimer");
    gui.coins = &AddPiece<Text>(root, "coins");
    gui.diamonds = &AddPiece<Text>(root, "diamonds");
    gui.likesSide = &AddPiece<Text>(root, "likes");
    gui.levelLab = &AddPiece<Text>(root, "levelLab");
    root.SetActive(true);
    return gui;
}

}  // namespace chiselry::gametest
