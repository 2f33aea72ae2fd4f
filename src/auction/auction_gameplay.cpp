#include "auction/auction_gameplay.h"

#include "auction/auction_screen.h"
#include "game/game_engine.h"
#include "platform/node.h"
#include "platform/scene.h"
#include "screens/gui_controller.h"
#include "screens/progress_bar.h"
#include "sculpting/camera_mover.h"
#include "sculpting/sculpture_model.h"

namespace chiselry {
namespace {
constexpr float kCameraTravelSeconds = 2;
}  // namespace

void AuctionGameplay::Activate() {
    CustomGameplay::Activate();
    workshopScene->SetActive(false);
    SetModel(GameEngine::instance->GetSculptedModel());
    sculp->PrepareForAuction();
    movedCamera->SetOn(*initialCamPos);
    movedCamera->MoveTo(*auctionCamPos, kCameraTravelSeconds, 0, Ease::Linear);
    // A model with no auction time has no countdown: the bar stays full and the auction waits for a tap.
    auctionTime = startTime = sculp->GetAuctionTime();
    auctionScreen().auctionProgress->SetValue(1);
}

void AuctionGameplay::HandleInput() {
    if (auctionTime <= 0) return;
    auctionTime -= scene().deltaTime();
    AuctionScreen& screen = auctionScreen();
    if (auctionTime <= 0) {
        auctionTime = 0;
        screen.TapRandomBubble();
    }
    screen.auctionProgress->SetValue(auctionTime / startTime);
}

AuctionScreen& AuctionGameplay::auctionScreen() { return *GameEngine::instance->guiController->auctionScreen; }

}  // namespace chiselry
