#include "auction/auction_reward.h"

#include <string>

#include "platform/text.h"

namespace chiselry {

void AuctionReward::init(int val) { rewardLabel->text = std::to_string(val); }

}  // namespace chiselry
