#include "auction/auction_screen.h"

#include <cmath>
#include <string>

#include "auction/price_bubble.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/scene.h"
#include "screens/progress_bar.h"
#include "sound/sound_engine.h"

namespace chiselry {
namespace {

constexpr double kSpreadPower = 0.9;
constexpr float kMinBubbleGap = 0.5f;  // seconds between two pop-ups, plus up to one more

// What the bids may add to the base price: 300 gives 169, 1000 gives 501.
int Spread(int coins) { return coins > 0 ? static_cast<int>(std::pow(static_cast<double>(coins), kSpreadPower)) : 0; }

}  // namespace

Routine AuctionScreen::ShowCanvasRoutine() {
    node().SetActive(true);
    shouldPopPrices = true;
    currentBubbles.clear();  // the last round's bubbles are out of play from here on
    for (const Ref<PriceBubble>& bubble : bubbles)
        if (bubble) bubble->node().SetActive(false);
    co_await UICanvas::ShowCanvasRoutine();
}

void AuctionScreen::InitPrice(int co) {
    shouldPopPrices = true;
    coins = co;
}

void AuctionScreen::Update() {
    if (shouldPopPrices && node().activeInHierarchy()) {
        shouldPopPrices = false;
        InitPr();
    }
}

void AuctionScreen::InitPr() {
    const int spread = Spread(coins);
    std::vector<Ref<PriceBubble>> pool;
    for (const Ref<PriceBubble>& bubble : bubbles)
        if (bubble) pool.push_back(bubble);
    if (pool.size() < kBidders)
        Log::Error("AuctionScreen on " + node().path() + " has " + std::to_string(pool.size()) + " bubbles, fewer than " +
                   std::to_string(kBidders) + " bidders need; the round has only those");
    currentBubbles.clear();
    Random& random = scene().random();
    float t = baseBubbleTime;
    for (int i = 0; i < kBidders && !pool.empty(); ++i) {
        const auto index = static_cast<size_t>(random.Index(static_cast<int>(pool.size())));
        const Ref<PriceBubble> bubble = pool[index];
        bubble->node().SetActive(true);
        bubble->Show(t, coins, spread);
        currentBubbles.push_back(bubble);
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(index));
        Log::Info("Scheduling pop");
        StartRoutine(ScheduledPlayPop(t, bubble));
        t += kMinBubbleGap + random.Value();
    }
}

Routine AuctionScreen::ScheduledPlayPop(float t, [[maybe_unused]] Ref<PriceBubble> nb) {
    co_await WaitSeconds(t);
    Log::Info("Playing pop");
    if (SoundEngine* sound = SoundEngine::GetInstance()) sound->PlayAddons(AddonsEffect::Pop);
}

void AuctionScreen::TapRandomBubble() {
    // Before the round has begun there is nobody to sell to; the auction then waits for a tap.
    if (currentBubbles.empty()) {
        Log::Warning("Auction time is up before any bid; waiting for a tap");
        return;
    }
    const int index = scene().random().Index(static_cast<int>(currentBubbles.size()));
    if (const Ref<PriceBubble>& bubble = currentBubbles[static_cast<size_t>(index)]) bubble->HandleTapped();
}

void AuctionScreen::HideAuctionOffers() {
    for (const Ref<PriceBubble>& bubble : currentBubbles)
        if (bubble) bubble->Hide();
}

void AuctionScreen::UpdateFactor(float v) { auctionProgress->SetValue(v); }

}  // namespace chiselry
