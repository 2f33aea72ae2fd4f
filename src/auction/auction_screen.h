#pragma once
// The auction screen: the bidders' price bubbles and the time bar. Each showing starts one round of
// bidding as soon as the screen is up: five bubbles, picked at random from `bubbles`, pop up one after
// another with random bids from the base price to the base price plus a spread that grows with it.

#include <cstdint>
#include <vector>

#include "platform/ref.h"
#include "platform/routine.h"
#include "ui/ui_canvas.h"

namespace chiselry {

class ProgressBar;
class PriceBubble;

class AuctionScreen final : public UICanvas {
public:
    static constexpr int kBidders = 5;

    std::vector<Ref<PriceBubble>> bubbles;  // every bubble of the hall; at least kBidders

private:
    std::vector<Ref<PriceBubble>> currentBubbles;  // this round's, in order of appearance

public:
    float baseBubbleTime = 2;  // seconds until the first bubble pops up
    Ref<ProgressBar> auctionProgress;  // the time bar

private:
    bool shouldPopPrices = false;  // the bidding starts once the screen is active
    int32_t coins = 0;             // the base price

public:
    // Every bubble goes out of play until the bidding starts, then the canvas's own showing.
    [[nodiscard]] Routine ShowCanvasRoutine() override;
    // The base price of the round; the bidding starts on the next frame the screen is active.
    void InitPrice(int co);
    // One round: five different bubbles, the first due after baseBubbleTime and each next one 0.5 to 1.5
    // seconds after the one before, each with its pop sound.
    void InitPr();
    [[nodiscard]] Routine ScheduledPlayPop(float t, Ref<PriceBubble> nb);
    // The time is up: a random bubble of this round makes the sale.
    void TapRandomBubble();
    // Every bubble of this round that did not make the sale is withdrawn.
    void HideAuctionOffers();
    void UpdateFactor(float v);

    [[nodiscard]] const std::vector<Ref<PriceBubble>>& GetCurrentBubbles() const { return currentBubbles; }

protected:
    void Update() override;
};

}  // namespace chiselry
