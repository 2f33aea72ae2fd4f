#pragma once
// One bidder's price bubble on the auction screen. Show() sets its bid and has it pop up after a delay;
// tapping it sells the piece at that bid through the auction phase. The bubble is in play (`visible`) from
// Show() on, before it has popped up, until it is withdrawn or has made its sale.

#include <cstdint>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/tween.h"

namespace chiselry {

class AnimatedPerson;
class AuctionGameplay;
class Text;

class PriceBubble final : public Component {
public:
    Ref<Text> price;               // shows the bid
    Ref<AnimatedPerson> person;    // who bids with this bubble; a bubble without one has nobody to wave
    Ref<AuctionGameplay> auction;  // hears of the sale

    // Bids `bid`, popping up `delaySeconds` from now.
    void Show(int32_t bid, float delaySeconds);
    // Sells at this bid, once, while the bubble is in play and active in the scene.
    void HandleTapped();
    // Withdraws the bubble unless it made the sale; one that has not popped up yet never will.
    void Hide();

    [[nodiscard]] int32_t bid() const { return bid_; }
    [[nodiscard]] bool isVisible() const { return visible_; }
    [[nodiscard]] bool isTapped() const { return tapped_; }

private:
    // Shows the sale for a second, then shrinks away.
    [[nodiscard]] Routine ShrinkAfterSale();

    int32_t bid_ = 0;
    bool visible_ = false;
    bool tapped_ = false;
    Tween appearance_;  // the pending pop-up, kept so that a withdrawal can cancel it
};

}  // namespace chiselry
