#pragma once
// The auction screen: the bidders' price bubbles, the time bar and the time-up notice. It shows a round
// drawn by the auction rules: every showing starts one round as soon as the screen is up, and the round
// plays top to bottom in PlayRound — each figure waves half a second before its bubble pops up with the
// pop sound. Taps go from the bubbles to the auction phase.

#include <cstdint>
#include <vector>

#include "auction/auction_rules.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "ui/ui_canvas.h"

namespace chiselry {

class Node;
class PriceBubble;
class ProgressBar;
class Text;

class AuctionScreen final : public UICanvas {
public:
    std::vector<Ref<PriceBubble>> bubbles;  // every bubble of the hall; at least kAuctionBidders
    float baseBubbleTime = 2;               // seconds until the first bubble pops up
    Ref<ProgressBar> auctionProgress;       // the time bar
    Ref<Node> timeUpPanel;  // says that the time ran out and the drawn bid took the piece...
    Ref<Text> timeUpText;   // ...in this line

    // Every bubble goes out of play until the bidding starts, then the canvas's own showing.
    [[nodiscard]] Routine ShowCanvasRoutine() override;
    // The base price of the round; the bidding starts on the next frame the screen is active.
    void InitPrice(int32_t basePrice);
    // Every bubble of this round that did not make the sale is withdrawn.
    void HideAuctionOffers();
    void ShowTimeUpNotice(int32_t price);
    // The time bar, 1 full.
    void SetTimeLeft(float fraction);

    // This round's bubbles, in order of appearance.
    [[nodiscard]] const std::vector<Ref<PriceBubble>>& currentBubbles() const { return currentBubbles_; }

protected:
    void Update() override;

private:
    void StartBidding();
    [[nodiscard]] Routine PlayRound();

    std::vector<Ref<PriceBubble>> currentBubbles_;
    std::vector<AuctionBid> round_;
    bool shouldPopPrices_ = false;  // the bidding starts once the screen is active
    int32_t basePrice_ = 0;
    RoutineHandle playing_;
};

}  // namespace chiselry
