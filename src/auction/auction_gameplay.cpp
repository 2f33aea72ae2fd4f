#include "auction/auction_gameplay.h"

#include <string>

#include "auction/auction_rules.h"
#include "auction/auction_screen.h"
#include "auction/price_bubble.h"
#include "level/camera_mover.h"
#include "level/gameplay_host.h"
#include "level/sculpture_model.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/scene.h"

namespace chiselry {
namespace {
constexpr float kCameraTravelSeconds = 2;
}  // namespace

void AuctionGameplay::Activate() {
    CustomGameplay::Activate();
    workshopScene->SetActive(false);
    SetModel(host().SculptedModel());
    model->PrepareForAuction();
    cameraMover->SetOn(*initialCamPos);
    cameraMover->MoveTo(*auctionCamPos, kCameraTravelSeconds, 0, Ease::Linear);
    // A model with no auction time has no countdown: the bar stays full and the auction waits for a tap.
    auctionTime_ = startTime_ = model->settings.auctionTime;
    screen->SetTimeLeft(1);
}

void AuctionGameplay::HandleInput() {
    if (auctionTime_ <= 0) return;
    auctionTime_ -= scene().deltaTime();
    if (auctionTime_ <= 0) {
        auctionTime_ = 0;
        SellToDrawnBid();
    }
    screen->SetTimeLeft(auctionTime_ / startTime_);
}

void AuctionGameplay::SellToDrawnBid() {
    const auto& bids = screen->currentBubbles();
    // Before the round has begun there is nobody to sell to; the auction then waits for a tap.
    if (bids.empty()) {
        Log::Warning("Auction time is up before any bid; waiting for a tap");
        return;
    }
    const int32_t index = DrawTimeUpBid(scene().random(), static_cast<int32_t>(bids.size()));
    const Ref<PriceBubble>& bubble = bids[static_cast<size_t>(index)];
    if (!bubble) return;
    bubble->HandleTapped();
    if (!bubble->isTapped()) return;
    // Told apart from a tap, in the log and on the screen: the player did not choose this bid.
    Log::Info("Auction time is up: sold to the drawn bid of " + std::to_string(bubble->bid()));
    screen->ShowTimeUpNotice(bubble->bid());
}

void AuctionGameplay::Sell(int32_t price) { host().OnAuctionSold(price); }

}  // namespace chiselry
