/*
 * Writes the reward into rewardLabel, which must be set before Init.
 */
#include "auction/auction_reward.h"

#include <string>

#include "platform/text.h"

namespace chiselry {

void AuctionReward::Init(int val) { rewardLabel->text = std::to_string(val); }

}  // namespace chiselry
