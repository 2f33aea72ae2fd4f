#pragma once
// A canvas that shows a reward amount. Nothing in the auction's own flow shows it.

#include "platform/ref.h"
#include "ui/ui_canvas.h"

namespace chiselry {

class Text;

class AuctionReward final : public UICanvas {
public:
    Ref<Text> rewardLabel;

    // The label shows val in decimal.
    void Init(int val);
};

}  // namespace chiselry
