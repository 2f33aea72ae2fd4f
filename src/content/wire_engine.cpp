#include "content/wire_engine.h"

#include "content/interface_builder.h"
#include "game/game_engine.h"
#include "platform/ref.h"
#include "ui/ui_button.h"

namespace chiselry {

void WireEngineToInterface(GameEngine& engine, GameInterface& ui) {
    // The buttons may outlive the engine when a scene is taken down.
    const Ref<GameEngine> e = &engine;
    ui.nextButton->onClick.AddListener([e] {
        if (e) e->OnNextTapped();
    });
    ui.auctionButton->onClick.AddListener([e] {
        if (e) e->ShowAuction();
    });
    ui.nextLevelButton->onClick.AddListener([e] {
        if (e) e->PlayNextLevel();
    });
    ui.leagueButton->onClick.AddListener([e] {
        if (e) e->ShowLeague();
    });
}

}  // namespace chiselry
