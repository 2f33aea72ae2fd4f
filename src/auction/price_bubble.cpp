/*
 * Drives a bubble by scale tweens, with two flags deciding what may still happen to it.
 * HandleTapped needs visible_ set and tapped_ clear, and Hide does nothing once tapped_ is set, so
 * after a Show the bubble is either sold or withdrawn, not both.
 */
#include "auction/price_bubble.h"

#include <string>

#include "auction/auction_gameplay.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/scene.h"
#include "platform/text.h"
#include "progress/value_text.h"

namespace chiselry {
namespace {

constexpr float kPopSeconds = 0.3f;
constexpr Vec3 kSoldPunch{0.5f, 0.5f, 0.5f};
constexpr float kSoldPunchSeconds = 0.5f;
constexpr int kSoldPunchVibrato = 5;
constexpr float kSoldPunchElasticity = 1;
constexpr float kSoldShowsSeconds = 1;
constexpr float kShrinkSeconds = 0.3f;

}  // namespace

void PriceBubble::Show(int32_t bid, float delaySeconds) {
    node().SetActive(true);
    tapped_ = false;
    bid_ = bid;
    price->text = std::to_string(bid);
    node().SetLocalScale(Vec3(0));
    appearance_ = scene().tweens().Scale(node(), Vec3(1), kPopSeconds).SetDelay(delaySeconds);
    visible_ = true;
}

void PriceBubble::HandleTapped() {
    if (!visible_ || tapped_ || !node().activeInHierarchy()) return;
    // Set before Sell, so that a Hide reaching this bubble during the sale leaves it on screen.
    tapped_ = true;
    Log::Info("Bubble tapped! " + FloatToText(scene().time()));
    scene().tweens().PunchScale(node(), kSoldPunch, kSoldPunchSeconds, kSoldPunchVibrato, kSoldPunchElasticity);
    auction->Sell(bid_);
    StartRoutine(ShrinkAfterSale());
}

void PriceBubble::Hide() {
    if (tapped_) return;
    // A pop-up still waiting out its delay would otherwise scale the withdrawn bubble up again.
    appearance_.Kill();
    appearance_ = {};
    scene().tweens().Scale(node(), Vec3(0), kShrinkSeconds);
    visible_ = false;
}

Routine PriceBubble::ShrinkAfterSale() {
    // With the shrink after it, a sold bubble is gone about 1.3 s after the tap.
    co_await WaitSeconds(kSoldShowsSeconds);
    scene().tweens().Scale(node(), Vec3(0), kShrinkSeconds);
    visible_ = false;
}

}  // namespace chiselry
