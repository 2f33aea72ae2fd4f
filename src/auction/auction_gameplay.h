#pragma once
// The auction, the last phase of a level: the finished piece stands in the hall, the camera glides to the
// bidders and a countdown runs over the auction screen's time bar. When the time is up a random bid is
// taken. The phase never finishes by itself: the sale ends it, and the engine stops the countdown then.

#include "game/custom_gameplay.h"
#include "platform/ref.h"

namespace chiselry {

class AuctionScreen;
class CameraMover;
class Node;

class AuctionGameplay final : public CustomGameplay {
public:
    Ref<CameraMover> movedCamera;
    Ref<Node> initialCamPos;  // the camera starts here when the auction begins...
    Ref<Node> auctionCamPos;  // ...and travels here
    Ref<Node> workshopScene;  // hidden during the auction

    // The countdown, each frame.
    void HandleInput() override;
    void Activate() override;
    void StopProgress() { auctionTime = 0; }

    [[nodiscard]] float GetAuctionTime() const { return auctionTime; }

protected:
    float auctionTime = 0;  // seconds left; 0 once the countdown is over or stopped
    float startTime = 1;    // the whole auction's length, the divisor of the time bar

private:
    [[nodiscard]] static AuctionScreen& auctionScreen();
};

}  // namespace chiselry
