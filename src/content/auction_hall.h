#pragma once
// The auction hall: the finished piece on a podium in front, and behind it two rows of bidders (a gallery
// row over a floor row) facing the viewer, each where its price bubble hangs as the auction camera sees
// the hall on a tall phone screen. Built under the auction phase's node, so it shows only during the
// auction.
//
// A bidder is a figure of capsules with an Animator whose "wave" is true while it waves: its right arm,
// the child kWavingArm, pivots at the shoulder and hangs down; raised it is turned by kRaisedArm (local
// Euler degrees). A WavingArm on the arm poses it.

#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"

namespace chiselry {

class AnimatedPerson;
class Node;
class ParticleSystem;

inline constexpr std::string_view kWavingArm = "WaveArm";
inline constexpr Vec3 kRaisedArm{0, 0, 160};

struct AuctionHall {
    Ref<Node> newModelPos;  // on the podium, the pedestal left out
    Ref<Node> initialCamPos;
    Ref<Node> auctionCamPos;
    // The gallery row left to right, then the floor row: the order of the interface's bubbles.
    std::vector<Ref<AnimatedPerson>> bidders;
    Ref<ParticleSystem> confetti;
    Ref<ParticleSystem> coins;
};

// The hall in `parent`'s frame: the podium at its origin, the viewer towards -z.
[[nodiscard]] AuctionHall BuildAuctionHall(Node& parent);

}  // namespace chiselry
