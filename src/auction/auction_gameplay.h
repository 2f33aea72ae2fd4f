#pragma once
// The auction, the last phase of a level: the finished piece stands in the hall, the camera glides to the
// bidders and a countdown runs over the auction screen's time bar. A tapped bubble sells the piece; when
// the time is up first, a bid drawn from the round's takes it. The phase never finishes by itself: the
// sale ends it, and the engine stops the countdown then.

#include <cstdint>

#include "level/custom_gameplay.h"
#include "platform/ref.h"

namespace chiselry {

class AuctionScreen;
class CameraMover;
class Node;

class AuctionGameplay final : public CustomGameplay {
public:
    Ref<CameraMover> cameraMover;
    Ref<Node> initialCamPos;  // the camera starts here when the auction begins...
    Ref<Node> auctionCamPos;  // ...and travels here
    Ref<Node> workshopScene;  // hidden during the auction
    Ref<AuctionScreen> screen;

    // The countdown, each frame.
    void HandleInput() override;
    void Activate() override;
    void StopProgress() { auctionTime_ = 0; }
    // A bubble sold the piece at `price`.
    void Sell(int32_t price);

    [[nodiscard]] float auctionTime() const { return auctionTime_; }

private:
    void SellToDrawnBid();

    float auctionTime_ = 0;  // seconds left; 0 once the countdown is over or stopped
    float startTime_ = 1;    // the whole auction's length, the divisor of the time bar
};

}  // namespace chiselry
