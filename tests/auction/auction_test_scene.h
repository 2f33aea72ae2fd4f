#pragma once
// The auction in the real workshop: BuildWorkshop with the sculpting tests' model (called "Owl" here),
// the real engine, interface and hall. Start() runs the first frame (the engine starts the level in the
// sculpting phase, which makes the model); BeginAuction() switches to the auction as the engine does
// after its fade, and shows the auction screen with a base price.

#include <memory>
#include <string>
#include <vector>

#include "auction/animated_person.h"
#include "auction/auction_gameplay.h"
#include "auction/auction_screen.h"
#include "auction/price_bubble.h"
#include "content/workshop_scene.h"
#include "game/game_engine.h"
#include "platform/analytics.h"
#include "platform/animator.h"
#include "platform/image.h"
#include "game/engine_scene.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/store/memory_preference_store.h"
#include "screens/gui_controller.h"
#include "screens/hints_canvas.h"
#include "screens/progress_bar.h"
#include "screens/win_screen.h"
#include "sculpting/test_model.h"

namespace chiselry::auctiontest {

inline constexpr float kDt = 1 / 60.0f;

struct AuctionScene {
    explicit AuctionScene(float auctionTime = 15) {
        auto model = std::make_shared<ModelTemplate>(*sculpttest::MakeTestModelTemplate());
        model->settings.modelName = "Owl";
        model->settings.auctionTime = auctionTime;
        scene.SetAnalytics(&analytics);
        workshop = BuildWorkshop(scene, {.assetsDir = CHISELRY_ASSETS_DIR, .models = {model}, .currentModelIndex = 0});
        engine = workshop.engine.get();
        auction = workshop.auction.get();
        gui = workshop.ui.gui.get();
        screen = workshop.ui.auctionScreen.get();
        barFill = screen->auctionProgress->progressImg.get();
        for (const Ref<PriceBubble>& bubble : screen->bubbles) bubbleList.push_back(bubble.get());
    }

    // The level starts; the camera's and the chisel's opening moves are over before anything else.
    void Start() {
        Frames(1);
        Seconds(2.6f);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.RunFrame(kDt);
    }
    void Seconds(float seconds) { Frames(static_cast<int>(std::lround(seconds / kDt))); }

    // Where the player starts the auction from: the result screen of the finished model.
    void OnResultScreen() {
        gui->ShowResult(120, "Owl");
        Seconds(0.5f);
    }
    // As the engine starts the auction, without the fade: the phase at once, then the screen.
    void BeginAuction(int basePrice = 300) {
        engine->SwitchGameplay(GameplayType::Auction, true);
        gui->ShowAuctionScreen();
        screen->InitPrice(basePrice);
    }
    // Frames until the screen is up; its round starts on the next frame.
    void RunUntilShown() {
        for (int i = 0; i < 60 && !screen->node().activeSelf(); ++i) Frames(1);
    }
    // Frames until the round's bubbles are out; false when that takes over a second.
    [[nodiscard]] bool RunUntilBidding() {
        for (int i = 0; i < 60 && screen->currentBubbles().empty(); ++i) Frames(1);
        return screen->currentBubbles().size() == static_cast<size_t>(kAuctionBidders);
    }
    [[nodiscard]] PriceBubble& current(int i) const { return *screen->currentBubbles()[static_cast<size_t>(i)]; }
    [[nodiscard]] Animator& animatorOf(const PriceBubble& bubble) const { return *bubble.person->animator; }
    [[nodiscard]] UICanvas& auctionHint() const { return *workshop.ui.hints->gameplayHints[3]; }
    [[nodiscard]] WinScreen& win() const { return *workshop.ui.winScreen; }
    // Each sale reports the level complete; nothing else does while the auction runs.
    [[nodiscard]] int sales() const { return gametest::CountEvents(analytics, RecordingAnalytics::Kind::LevelComplete); }
    [[nodiscard]] int countStartingWith(const std::string& prefix) const {
        int n = 0;
        for (const auto& e : log.entries) n += e.line.starts_with(prefix);
        return n;
    }
    [[nodiscard]] int errors() const { return gametest::ErrorCount(log); }

    MemoryLogSink log;
    RecordingAnalytics analytics;
    Scene scene;
    Workshop workshop;
    GameEngine* engine = nullptr;
    AuctionGameplay* auction = nullptr;
    GUIController* gui = nullptr;
    AuctionScreen* screen = nullptr;
    Image* barFill = nullptr;
    std::vector<PriceBubble*> bubbleList;
};

}  // namespace chiselry::auctiontest
