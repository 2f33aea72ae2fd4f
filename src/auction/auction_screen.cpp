/*
 * Runs the bidding round. ShowCanvasRoutine or InitPrice raises a flag, and the next Update with
 * the node active lowers it and calls StartBidding, which draws the bids, hands each to a bubble
 * and starts PlayRound. The bubbles time their own pop-ups, while PlayRound adds only the waves
 * and sounds, so both have to start together. round_ and currentBubbles_ match index for index.
 */
#include "auction/auction_screen.h"

#include <algorithm>
#include <string>

#include "auction/animated_person.h"
#include "auction/price_bubble.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/scene.h"
#include "platform/text.h"
#include "screens/progress_bar.h"
#include "sound/sound_engine.h"

namespace chiselry {
namespace {
constexpr float kWaveLead = 0.5f;  // a figure waves this long before its bubble pops up
}  // namespace

Routine AuctionScreen::ShowCanvasRoutine() {
    node().SetActive(true);
    shouldPopPrices_ = true;
    currentBubbles_.clear();  // the last round's bubbles are out of play from here on
    for (const Ref<PriceBubble>& bubble : bubbles)
        if (bubble) bubble->node().SetActive(false);
    if (timeUpPanel) timeUpPanel->SetActive(false);
    co_await UICanvas::ShowCanvasRoutine();
}

void AuctionScreen::InitPrice(int32_t basePrice) {
    // A price given after the bidding began therefore starts a new round at that price.
    shouldPopPrices_ = true;
    basePrice_ = basePrice;
}

void AuctionScreen::Update() {
    if (shouldPopPrices_ && node().activeInHierarchy()) {
        shouldPopPrices_ = false;
        StartBidding();
    }
}

void AuctionScreen::StartBidding() {
    std::vector<Ref<PriceBubble>> pool;  // the living bubbles the round draws from
    for (const Ref<PriceBubble>& bubble : bubbles)
        if (bubble) pool.push_back(bubble);
    if (pool.size() < kAuctionBidders)
        Log::Error("AuctionScreen on " + node().path() + " has " + std::to_string(pool.size()) + " bubbles, fewer than " +
                   std::to_string(kAuctionBidders) + " bidders need; the round has only those");
    DrawAuctionRound(scene().random(), basePrice_, static_cast<int32_t>(pool.size()), baseBubbleTime, round_);
    currentBubbles_.clear();
    for (const AuctionBid& bid : round_) {
        // The drawn number counts within pool, which skips dead bubbles, so it may not be used as
        // an index into bubbles.
        const Ref<PriceBubble>& bubble = pool[static_cast<size_t>(bid.bubble)];
        bubble->Show(bid.price, bid.popSeconds);
        currentBubbles_.push_back(bubble);
        Log::Info("Scheduling pop");
    }
    // The old routine reads round_ and currentBubbles_ by index, and both have just been refilled,
    // so it must not run on beside the new one.
    StopRoutine(playing_);
    playing_ = StartRoutine(PlayRound());
}

Routine AuctionScreen::PlayRound() {
    const double start = scene().time();
    for (size_t i = 0; i < round_.size(); ++i) {
        const float pops = round_[i].popSeconds;
        // Both waits count from start, so late frames do not add up. A pop at 2 s has its wave at
        // 1.5 s; one due before 0.5 s has it at once.
        co_await WaitUntilTime(start + std::max(pops - kWaveLead, 0.0f));
        if (const Ref<PriceBubble>& bubble = currentBubbles_[i]; bubble && bubble->person) bubble->person->PlayWave();
        co_await WaitUntilTime(start + pops);
        Log::Info("Playing pop");
        if (auto* sound = scene().services().Find<SoundEngine>()) sound->PlayAddons(AddonsEffect::Pop);
    }
}

void AuctionScreen::HideAuctionOffers() {
    for (const Ref<PriceBubble>& bubble : currentBubbles_)
        if (bubble) bubble->Hide();
}

void AuctionScreen::ShowTimeUpNotice(int32_t price) {
    if (!timeUpPanel || !timeUpText) return;
    timeUpText->text = "TIME IS UP! SOLD FOR " + std::to_string(price);
    timeUpPanel->SetActive(true);
}

void AuctionScreen::SetTimeLeft(float fraction) { auctionProgress->SetValue(fraction); }

}  // namespace chiselry
