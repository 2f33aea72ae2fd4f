// Whole levels as a player plays them: the real engine, interface, sculpting phase and auction, the
// interface's buttons bound as the game binds them, and a finger on the pointer. Checked by what the
// player and the analytics service see.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "auction/auction_gameplay.h"
#include "auction/auction_screen.h"
#include "auction/price_bubble.h"
#include "carving_driver.h"
#include "content/interface_builder.h"
#include "game/engine_scene.h"
#include "game/game_engine.h"
#include "platform/analytics.h"
#include "platform/image.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/rect_transform.h"
#include "platform/scene.h"
#include "platform/store/memory_preference_store.h"
#include "platform/store/sqlite_preference_store.h"
#include "platform/text.h"
#include "platform/texture.h"
#include "progress/player_values.h"
#include "screens/gui_controller.h"
#include "screens/progress_bar.h"
#include "screens/win_screen.h"
#include "sculpting/chisel.h"
#include "level/sculpture_model.h"
#include "sculpting/sculpting_gameplay.h"
#include "sculpting/single_element.h"
#include "sculpting/test_model.h"
#include "ui/ui_button.h"

namespace chiselry {
namespace {

using contenttest::kDt;
using gametest::Complete;
using gametest::Started;
using Kind = RecordingAnalytics::Kind;
using GT = GameplayType;

constexpr int kStartCoins = 100;
constexpr int kBasePrice = 300;  // the test model's auction price; its bids spread up to 169 above

// The workshop and the auction hall as the game builds them. Two levels: "Owl", a block of two sections
// (three elements, then two), and "Fox" with one section of two. Both end with sculpting. The player has
// 100 coins.
class LevelTest : public contenttest::CarvingDriver {
protected:
    void Build() {
        if (!store) {
            store = std::make_unique<MemoryPreferenceStore>();
            store->SetInt("coins", kStartCoins);
        }
        BuildWorkshopOn({sculpttest::MakeTestModelTemplate({.name = "Owl"}),
                         sculpttest::MakeTestModelTemplate({.name = "Fox", .sections = {2}})});
        ui = workshop.ui;
        auction = workshop.auction.get();
        Frames(1);  // start of play
    }

    void Mark() { mark = scene.time(); }
    [[nodiscard]] float since() const { return scene.time() - mark; }
    void RunTo(float t) {
        while (since() < t) Frames(1);
    }
    // Frames until `done`, for at most `seconds`; whether it came.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kDt); i < n && !done(); ++i) Frames(1);
        return done();
    }

    // --- the finger
    // Holds the finger down and steers onto each focused element until `done` (at most a minute); the
    // finger stays down.
    void Carve(const std::function<bool()>& done) {
        Hold(pointer);
        for (int i = 0; i < 3600 && !done(); ++i) {
            const Ref<SingleElement> target = sculpting->focusedElement();
            if (target && !chisel->IsHitting())
                SteerToward(target->node().position());
            else
                Hold(pointer);
        }
    }
    [[nodiscard]] bool Carved() const { return !analytics.events.empty() && analytics.events.back().kind == Kind::LevelComplete; }
    void Tap(const RectTransform& rect) {
        const Vec2 at = rect.root()->UIToScreen(rect.centreInRoot());
        scene.input().SetPointer(true, at);
        Frames(1);
        scene.input().SetPointer(false, at);
        Frames(1);
    }
    // Buttons press in, then act.
    void TapButton(UIButton& button) {
        Tap(button.Rect());
        Seconds(0.4f);
    }

    // The level carved, its photo taken and its result screen up; the auction button is tapped once the
    // screen has opened.
    void PlayToResult() {
        Carve([this] { return Carved(); });
        Release();
        ASSERT_TRUE(Carved());
        ASSERT_TRUE(RunUntil([this] { return win().objectName->text.ends_with(" CREATED!"); }, 3.5f));
        ASSERT_TRUE(RunUntil([this] { return ui.auctionButton->node().activeInHierarchy(); }, 1));
        Seconds(0.5f);
    }
    // The auction button, until the auction is the current phase.
    void StartAuction() {
        TapButton(*ui.auctionButton);
        ASSERT_TRUE(RunUntil([this] { return &engine->CurrentGameplay() == auction; }, 0.5f));
    }
    // From the result screen into the auction until every bid is up.
    void PlayToBids() {
        StartAuction();
        ASSERT_TRUE(RunUntil([this] { return bubbles().size() == 5u; }, 2));
        Seconds(8.5f);
    }
    [[nodiscard]] const std::vector<Ref<PriceBubble>>& bubbles() const { return ui.auctionScreen->currentBubbles(); }
    void TapBubble(int i) { Tap(*bubbles()[static_cast<size_t>(i)]->Get<RectTransform>()); }

    [[nodiscard]] Ref<SculptureModel> model() const { return engine->SculptedModel(); }
    [[nodiscard]] WinScreen& win() const { return *ui.winScreen; }
    [[nodiscard]] int stored(ValueType t) const { return scene.services().Get<PlayerValues>().GetValue(t); }
    // A sale completes the level's auction.
    [[nodiscard]] int sales() const {
        int n = 0;
        for (const auto& e : analytics.events) n += e.kind == Kind::LevelComplete && e.level.ends_with("-2");
        return n;
    }
    [[nodiscard]] int errors() const { return gametest::ErrorCount(log); }

    GameInterface ui;
    AuctionGameplay* auction = nullptr;
    float mark = 0;
};

TEST_F(LevelTest, ALevelPlaysFromTheFirstStrikeToTheNextLevelsFirstStrike) {
    Build();
    const Ref<SculptureModel> owl = model();
    const SpriteRef noPhoto = ui.photo->sprite;
    Carve([this] { return Carved(); });
    Mark();
    Release();
    ASSERT_TRUE(Carved());
    EXPECT_EQ(analytics.events, (std::vector{Started("1-1", kStartCoins), Complete("1-1", kStartCoins)}));

    // The photo 3 s after the last strike; the result screen, created form, on the frame after it.
    ASSERT_TRUE(RunUntil([&] { return ui.photo->sprite != noPhoto; }, 3.5f));
    EXPECT_GE(since(), 2.99f);
    EXPECT_EQ(ui.photo->sprite->texture->width, 800);
    EXPECT_EQ(ui.photo->sprite->texture->height, 800);
    EXPECT_EQ(win().objectName->text, "");
    Frames(1);
    EXPECT_EQ(win().objectName->text, "Owl CREATED!");
    EXPECT_TRUE(win().doneObject->activeSelf());
    EXPECT_FALSE(win().auctionObject->activeSelf());
    const int likes = win().GetDestLikes();
    EXPECT_GE(likes, 30);
    EXPECT_LE(likes, 60);

    // The likes count up from 0 after a second, over 2 s; they reach the total 2 s after the screen opened.
    Mark();
    RunTo(0.95f);
    EXPECT_EQ(win().likes->text, "0");
    EXPECT_EQ(stored(ValueType::Likes), 0);
    RunTo(2.05f);
    EXPECT_EQ(stored(ValueType::Likes), likes);
    EXPECT_EQ(ui.likes->text, std::to_string(likes));
    const int midway = std::stoi(win().likes->text);
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, likes);
    RunTo(3.1f);
    EXPECT_EQ(win().likes->text, std::to_string(likes));

    // The auction, its five bids from the base price up.
    PlayToBids();
    EXPECT_EQ(analytics.events.back(), Started("1-2", kStartCoins));
    for (const Ref<PriceBubble>& bubble : bubbles()) {
        EXPECT_GE(bubble->bid(), kBasePrice);
        EXPECT_LE(bubble->bid(), kBasePrice + 169);
    }

    // The sale: the next level and the price are stored at once, the coin counter rises 2 s later.
    const int price = bubbles()[2]->bid();
    TapBubble(2);
    Mark();
    ASSERT_EQ(sales(), 1);
    EXPECT_EQ(store->GetInt("level"), 1);
    EXPECT_EQ(store->GetInt("coins"), kStartCoins + price);
    EXPECT_EQ(analytics.events, (std::vector{Started("1-1", kStartCoins), Complete("1-1", kStartCoins),
                                             Started("1-2", kStartCoins), Complete("1-2", kStartCoins)}));
    TapBubble(2);  // taps after the sale sell nothing
    TapBubble(4);
    EXPECT_EQ(sales(), 1);
    RunTo(1.95f);
    EXPECT_EQ(ui.coins->text, std::to_string(kStartCoins));
    RunTo(2.05f);
    EXPECT_EQ(store->GetInt("coins"), kStartCoins + price);
    EXPECT_EQ(ui.coins->text, std::to_string(kStartCoins + price));
    EXPECT_EQ(store->GetInt("level"), 1);

    // The result screen, sold form, and on to the next level.
    ASSERT_TRUE(RunUntil([this] { return ui.nextLevelButton->node().activeInHierarchy(); }, 1));
    EXPECT_EQ(win().objectName->text, "Owl SOLD!");
    EXPECT_EQ(win().coins->text, "INCOME: " + std::to_string(price));
    EXPECT_FALSE(win().doneObject->activeSelf());
    Seconds(0.5f);
    TapButton(*ui.nextLevelButton);
    EXPECT_FALSE(owl);
    const Ref<SculptureModel> fox = model();
    ASSERT_TRUE(fox);
    EXPECT_EQ(fox->settings.modelName, "Fox");
    EXPECT_EQ(fox->node().parent(), &sculpting->node());
    EXPECT_EQ(&engine->CurrentGameplay(), sculpting);
    EXPECT_EQ(analytics.events.back(), Started("2-1", kStartCoins + price));
    EXPECT_EQ(analytics.events.size(), 5u);

    // The first strike of the next level, through the same finger.
    Seconds(2.6f);
    const Ref<SingleElement> first = sculpting->focusedElement();
    ASSERT_TRUE(first);
    Carve([&] { return !first; });
    Release();
    EXPECT_FALSE(first);
    EXPECT_TRUE(sculpting->focusedElement() || chisel->IsHitting()) << "carving goes on";
    EXPECT_EQ(errors(), 0);
}

// The sale by time takes one of the bids; without an auction time the auction waits for a tap.
class AuctionTimeTest : public LevelTest, public ::testing::WithParamInterface<float> {};

TEST_P(AuctionTimeTest, TheAuctionEndsAtItsTimeOrWaitsForATap) {
    const float auctionTime = GetParam();
    Build();
    PlayToResult();
    model()->settings.auctionTime = auctionTime;
    StartAuction();
    Mark();
    if (auctionTime > 0) {
        RunTo(auctionTime - 0.05f);
        EXPECT_EQ(sales(), 0);
        RunTo(auctionTime + 0.05f);
        ASSERT_EQ(sales(), 1);
    } else {
        RunTo(20);
        EXPECT_EQ(sales(), 0);
        EXPECT_EQ(ui.auctionScreen->auctionProgress->progressImg->fillAmount, 1) << "the bar stays full";
        TapBubble(3);
        ASSERT_EQ(sales(), 1);
    }
    // Sold at one of the round's bids, paid at once.
    const int price = store->GetInt("coins") - kStartCoins;
    bool aBid = false;
    for (const Ref<PriceBubble>& bubble : bubbles()) aBid = aBid || bubble->bid() == price;
    EXPECT_TRUE(aBid) << price;
    EXPECT_EQ(store->GetInt("level"), 1);
    Seconds(2.1f);
    EXPECT_EQ(ui.coins->text, std::to_string(kStartCoins + price));
    EXPECT_EQ(sales(), 1);
}

INSTANTIATE_TEST_SUITE_P(Times, AuctionTimeTest, ::testing::Values(4.0f, 0.0f));

// The player quits between the sale and the rise of the coin counter, and plays again: the sold level
// stays behind and the price is kept. The first run is its own process, ended without any clean-up.
TEST_F(LevelTest, QuittingBeforeTheCounterRisesKeepsTheNextLevelAndThePrice) {
    std::string dirName = (std::filesystem::path(::testing::TempDir()) / "chiselry-level-XXXXXX").string();
    ASSERT_NE(mkdtemp(dirName.data()), nullptr);
    struct Removed {
        std::filesystem::path dir;
        ~Removed() { std::filesystem::remove_all(dir); }
    } const data{dirName};
    const SqlitePreferenceStore::Settings settings{data.dir / "prefs.db", {}};
    SqlitePreferenceStore::Open(settings)->SetInt("coins", kStartCoins);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        store = SqlitePreferenceStore::Open(settings);
        Build();
        PlayToResult();
        PlayToBids();
        const int price = bubbles()[0]->bid();
        TapBubble(0);
        Seconds(1.5f);
        const bool soldAndPaid = sales() == 1 && stored(ValueType::Coins) == kStartCoins + price &&
                                 ui.coins->text == std::to_string(kStartCoins);
        std::fflush(stdout);
        std::_Exit(!HasFailure() && soldAndPaid ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the first run did not get to sell, or the sale was not stored";

    store = SqlitePreferenceStore::Open(settings);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("level"), 1);
    const int coins = store->GetInt("coins");
    EXPECT_GE(coins, kStartCoins + kBasePrice);
    EXPECT_LE(coins, kStartCoins + kBasePrice + 169);
    Build();
    EXPECT_EQ(model()->settings.modelName, "Fox");
    EXPECT_EQ(analytics.events, std::vector{Started("2-1", coins)});
    EXPECT_EQ(ui.coins->text, std::to_string(coins));
}

}  // namespace
}  // namespace chiselry
