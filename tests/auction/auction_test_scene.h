#pragma once
// The auction on the real engine and interface controller: the play interface of the HUD tests plus an
// auction screen (its elements slide, so showing it takes frames) with eight bubbles, each bid for by a
// figure of the hall whose animator has "wave"; stored values; sounds for every category the auction and
// the sale use (the ADDONS bank holds whoosh, applause, pop); the engine with scripted art phases and the
// real auction phase, its camera places and the workshop scenery. Start() runs the first frame: the engine
// starts the level in the sculpting phase, which makes the model.

#include <memory>
#include <string>
#include <vector>

#include "auction/animated_person.h"
#include "auction/auction_gameplay.h"
#include "auction/auction_screen.h"
#include "auction/price_bubble.h"
#include "game/game_engine.h"
#include "game/game_scene.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/image.h"
#include "platform/particle_system.h"
#include "platform/text.h"
#include "progress/player_values.h"
#include "screens/hud_test_scene.h"
#include "screens/progress_bar.h"
#include "sculpting/model_template.h"
#include "sculpting/camera_mover.h"
#include "sculpting/sculpture_model.h"
#include "sound/build_sound_engine.h"
#include "sound/clips.h"
#include "sound/sound_engine.h"

namespace chiselry::auctiontest {

inline constexpr int kBubbleCount = 8;
inline constexpr Vec3 kInitialCam{0, 5, -20};
inline constexpr Vec3 kAuctionCam{0, 2, -8};

// A model whose turntable stands turned by 30 degrees and whose pedestal is `pedestal`.
inline ModelTemplateRef AuctionModel(float auctionTime) {
    auto model = std::make_shared<ModelTemplate>();
    model->lastArtGameplay = GameplayType::Painting;
    model->recipe = Template("Owl", [auctionTime](Node& root) {
        SculptureModel& sculp = root.Add<SculptureModel>();
        sculp.modelName = "Owl";
        sculp.auctionTime = auctionTime;
        sculp.basePos = &root.AddChild("basePos");
        sculp.basePos->SetLocalEulerAngles({0, 30, 0});
        sculp.pedestal = &root.AddChild("pedestal");
    });
    return model;
}

struct AuctionScene : hudtest::HudScene {
    AuctionScreen* screen = nullptr;
    std::vector<PriceBubble*> bubbleList;
    std::vector<Animator*> animators;  // animators[i] belongs to the figure of bubbleList[i]
    Image* barFill = nullptr;
    GameEngine* engine = nullptr;
    AuctionGameplay* auction = nullptr;
    Node* workshop = nullptr;
    Node* view = nullptr;

    explicit AuctionScene(float auctionTime = 15) {
        AddPlayerVals(scene.CreateNode("player"));
        const std::vector<SoundBankSetup> banks = {
            {ClipType::Music, {testing::MakeClip("music", 60)}, true, false},
            {ClipType::UiEffect, {testing::MakeClip("click"), testing::MakeClip("fanfare")}, false, false},
            {ClipType::GameplayLooped, testing::MakeClips("loop", 3), true, false},
            {ClipType::Addons, {testing::MakeClip("whoosh"), testing::MakeClip("applause"), testing::MakeClip("pop")}, false, false},
        };
        BuildSoundEngine(scene.CreateNode("sound"), banks);

        screen = &AddScreen<AuctionScreen>("Auction", ShowCanvasMode::SingleSync);
        AddElement(screen->node(), "Auction-e", hudtest::kSlide);
        Node& bar = AddRect(screen->node(), "Bar");
        barFill = &AddRect(bar, "Fill").Add<Image>();
        screen->auctionProgress = &bar.Add<ProgressBar>();
        screen->auctionProgress->progressImg = barFill;
        gui.auctionScreen = screen;

        Node& hall = scene.CreateNode("hall");
        for (int i = 0; i < kBubbleCount; ++i) {
            Node& figure = hall.AddChild("figure" + std::to_string(i));
            Animator& animator = figure.AddChild("rig").Add<Animator>();
            animator.AddBool("wave");
            animators.push_back(&animator);

            Node& node = AddRect(screen->node(), "Bubble" + std::to_string(i), {100.0f * static_cast<float>(i), 0});
            PriceBubble& bubble = node.Add<PriceBubble>();
            bubble.price = &AddRect(node, "Price").Add<Text>();
            bubble.person = &figure.Add<AnimatedPerson>();
            screen->bubbles.emplace_back(&bubble);
            bubbleList.push_back(&bubble);
        }

        engine = &scene.CreateNode("engine").Add<GameEngine>();
        engine->guiController = &gui;
        engine->modelTemplates.push_back(AuctionModel(auctionTime));
        for (int i = 0; i < 3; ++i) {
            const auto type = static_cast<GameplayType>(i);
            Node& node = scene.CreateNode(ToString(type));
            node.SetActive(false);
            auto& phase = node.Add<gametest::ScriptedPhase>();
            phase.gameplayType = type;
            phase.newModelPos = &node.AddChild("newModelPos");
            phase.makesModel = i == 0;
            engine->gameplays[static_cast<size_t>(i)] = &phase;
        }
        Node& auctionNode = scene.CreateNode("AUCTION");
        auctionNode.SetActive(false);
        auction = &auctionNode.Add<AuctionGameplay>();
        auction->gameplayType = GameplayType::Auction;
        auction->newModelPos = &auctionNode.AddChild("newModelPos");
        auction->newModelPos->SetPosition({3, 0, 1});
        auction->initialCamPos = &scene.CreateNode("initialCamPos");
        auction->initialCamPos->SetPosition(kInitialCam);
        auction->auctionCamPos = &scene.CreateNode("auctionCamPos");
        auction->auctionCamPos->SetPosition(kAuctionCam);
        workshop = &scene.CreateNode("workshop");
        auction->workshopScene = workshop;
        engine->gameplays[3] = auction;

        view = &scene.CreateNode("view");
        engine->cam = &view->Add<Camera>();
        engine->movedCamera = auction->movedCamera = &view->Add<CameraMover>();
        engine->renderCam = &scene.CreateNode("renderCam").Add<Camera>();
        engine->coinsParts = &scene.CreateNode("coins").Add<ParticleSystem>();
        engine->confetti = &scene.CreateNode("confetti").Add<ParticleSystem>();
        engine->confettiAuction = &scene.CreateNode("confettiAuction").Add<ParticleSystem>();
    }

    // Where the player starts the auction from: the result screen of the finished model.
    void OnResultScreen() {
        gui.ShowWin(120, "Owl");
        Seconds(0.5f);
    }
    // As the engine starts the auction, without the fade: the phase at once, then the screen.
    void BeginAuction(int basePrice = 300) {
        engine->SwitchGameplay(GameplayType::Auction, true);
        gui.ShowAuctionScreen(basePrice);
    }
    // Frames until the screen is up; its round starts on the next frame.
    void RunUntilShown() {
        for (int i = 0; i < 60 && !screen->node().activeSelf(); ++i) Frames(1);
    }
    // Frames until the round's bubbles are out; false when that takes over a second.
    [[nodiscard]] bool RunUntilBidding() {
        for (int i = 0; i < 60 && screen->GetCurrentBubbles().empty(); ++i) Frames(1);
        return screen->GetCurrentBubbles().size() == static_cast<size_t>(AuctionScreen::kBidders);
    }
    [[nodiscard]] PriceBubble& current(int i) const { return *screen->GetCurrentBubbles()[static_cast<size_t>(i)]; }
    [[nodiscard]] Animator& animatorOf(const PriceBubble& bubble) const {
        for (size_t i = 0; i < bubbleList.size(); ++i)
            if (bubbleList[i] == &bubble) return *animators[i];
        return *animators[0];
    }
    [[nodiscard]] int sales() const { return countStartingWith("Bubble tapped! "); }
    [[nodiscard]] int countStartingWith(const std::string& prefix) const {
        int n = 0;
        for (const auto& e : log.entries) n += e.line.starts_with(prefix);
        return n;
    }
};

}  // namespace chiselry::auctiontest
