/*
 * Assembles the whole interface under one root: the reference frame and controller first, then the
 * screens, each from its own builder. The references the builders return are gathered in one
 * struct, which serves both to wire the controller and as the result for the caller. The root
 * stays inactive until that wiring is done.
 */
#include "content/interface_builder.h"

#include "auction/auction_screen.h"
#include "content/auction_screen_builder.h"
#include "content/counters_builder.h"
#include "content/fade_builder.h"
#include "content/hints_builder.h"
#include "content/in_game_screen_builder.h"
#include "content/interface_parts.h"
#include "content/league_screen_builder.h"
#include "content/likes_stream_builder.h"
#include "screens/aimer.h"
#include "screens/hints_canvas.h"
#include "screens/likes_producer.h"
#include "content/result_screen_builder.h"
#include "platform/scene.h"
#include "screens/gui_controller.h"
#include "screens/in_game_screen.h"
#include "screens/rank_screen.h"
#include "screens/win_screen.h"
#include "ui/ui_button.h"

namespace chiselry {

GameInterface BuildGameInterface(Scene& scene, Node* parent) {
    Node& root = scene.CreateNode("Interface", parent);
    root.SetActive(false);
    auto& uiRoot = root.Add<UIRoot>();
    uiRoot.referenceSize = kReferenceSize;
    // Taken once, after the reference size is set, and passed to the builders by value, so all
    // full-size canvases share the same extent.
    const Vec2 size = uiRoot.size();
    // The root is not made by AddRect, so it gets its rectangle here; the controller receives this
    // same rectangle as its canvasRect.
    auto& canvasRect = root.Add<RectTransform>();
    canvasRect.size = size;
    auto& gui = root.Add<GUIController>();

    // Back to front.
    GameInterface ui;
    ui.root = &root;
    ui.gui = &gui;
    // The order of these calls is the order of the siblings, and so of what covers what. The fade
    // comes last so that it can cover every screen; a new screen belongs before it.
    const InGameParts inGame = BuildInGameScreen(root, size);
    ui.inGame = inGame.screen;
    ui.nextButton = inGame.nextButton;
    const Counters counters = BuildCounters(root, size);
    ui.coins = counters.coins;
    ui.diamonds = counters.diamonds;
    ui.likes = counters.likes;
    ui.aimer = &BuildAimer(root);
    ui.hints = &BuildHints(root, size);
    ui.likesStream = &BuildLikesStream(root, size);
    const ResultParts result = BuildResultScreen(root, size);
    ui.winScreen = result.screen;
    ui.photo = result.photo;
    ui.auctionButton = result.auctionButton;
    ui.nextLevelButton = result.nextLevelButton;
    ui.leagueButton = result.leagueButton;
    const LeagueParts league = BuildLeagueScreen(root, size);
    ui.league = league.screen;
    ui.leagueCloseButton = league.closeButton;
    // The bidders' figures are in the hall; whoever builds it gives each bubble its `person`.
    ui.auctionScreen = &BuildAuctionScreen(root, size);
    ui.fade = &BuildFade(root, size);

    // Must follow all the builders, because it hands over the references they filled in. The level
    // counter goes only to the controller and is not part of the returned struct.
    gui.SetScreens({.hints = ui.hints,
                    .inGame = ui.inGame,
                    .result = ui.winScreen,
                    .league = ui.league,
                    .auction = ui.auctionScreen,
                    .fade = ui.fade,
                    .levelLab = counters.level,
                    .coins = ui.coins,
                    .diamonds = ui.diamonds,
                    .likes = ui.likes,
                    .aimer = ui.aimer,
                    .canvasRect = &canvasRect,
                    .likesProducer = ui.likesStream,
                    .photoImage = ui.photo});
    // The buttons may outlive the controller when a scene is taken down.
    league.closeButton->onClick.AddListener([controller = Ref<GUIController>(&gui)] {
        // The listener holds a Ref rather than a plain pointer, so a click after the controller is
        // gone does nothing.
        if (controller) controller->HideLeague();
    });
    root.SetActive(true);
    return ui;
}

}  // namespace chiselry
