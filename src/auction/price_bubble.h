#pragma once
// One bidder's price bubble on the auction screen. Show() draws a bid and schedules the bubble to pop up
// (its figure waves half a second before); tapping it sells the piece at that bid. The bubble is in play
// (`visible`) from Show() on, before it has popped up, until it is withdrawn or has made its sale.

#include <cstdint>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/tween.h"

namespace chiselry {

class AnimatedPerson;
class Text;

class PriceBubble final : public Component {
public:
    Ref<Text> price;  // shows the bid
    int32_t pr = 0;   // the bid

private:
    bool visible = false;
    Tween tw;  // the pending appearance, kept so that a withdrawal can cancel it
    bool tapped = false;

public:
    Ref<AnimatedPerson> person;  // who bids with this bubble; a bubble without one has nobody to wave

    // A bid between coins and coins + diff, popping up `time` seconds from now.
    void Show(float time, int coins, int diff);
    // Sells at this bid, once, while the bubble is in play and active in the scene.
    void HandleTapped();
    // Withdraws the bubble unless it made the sale; one that has not popped up yet never will.
    void Hide();
    [[nodiscard]] Routine ScheduledHide(float time);
    [[nodiscard]] Routine PlayWave(float time);

    [[nodiscard]] bool isVisible() const { return visible; }
    [[nodiscard]] bool IsTapped() const { return tapped; }
};

}  // namespace chiselry
