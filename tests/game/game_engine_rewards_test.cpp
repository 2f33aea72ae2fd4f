// The engine from the finished model to the sale: celebration, photo, result screen, likes, auction start,
// sale and payment, on the real interface controller and auction phase, with a scripted sculpting phase.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "auction/auction_test_scene.h"
#include "content/interface_builder.h"
#include "game/game_engine.h"
#include "game/game_scene.h"
#include "platform/analytics.h"
#include "platform/camera.h"
#include "platform/image.h"
#include "platform/particle_system.h"
#include "platform/rect_transform.h"
#include "platform/scene.h"
#include "platform/texture.h"
#include "progress/player_values.h"
#include "progress/value_text.h"
#include "level/sculpture_model.h"
#include "screens/in_game_screen.h"
#include "screens/league.h"
#include "screens/likes_producer.h"
#include "screens/rank_screen.h"
#include "screens/rank_table.h"
#include "sculpting/sculpting_gameplay.h"
#include "sculpting/test_model.h"
#include "sound/sound_engine.h"
#include "ui/ui_button.h"

namespace chiselry {
namespace {

using Event = RecordingAnalytics::Event;
using Kind = RecordingAnalytics::Kind;

constexpr Vec3 kPhotoCam{0, 3, -6};  // the photo camera as the scene places it, the model at the origin
constexpr uint8_t kPhotoRed = 200;

// Stands in for the GL renderer: remembers how the photo camera stood for each shot and paints the shot.
struct PhotoRenderer final : Renderer {
    struct Shot {
        Vec3 position, forward;
        bool active;
        float aspect;
        int width, height, depthBits;
    };
    std::vector<Shot> shots;

    void RenderFrame(Scene&) override {}
    void RenderCamera(Camera& camera, Texture& target) override {
        shots.push_back({camera.node().position(), camera.forward(), camera.node().activeInHierarchy(), camera.aspect(),
                         target.width, target.height, target.depthBits});
        for (size_t i = 0; i < target.pixels.size(); i += 4) target.pixels[i] = kPhotoRed;
        target.MarkDirty();
    }
};

// The real workshop with the carving test's model (its last art phase is sculpting), 100 coins and 1000
// likes stored. Times are read from a mark, normally the moment the model is done.
struct Workshop {
    PhotoRenderer renderer;
    auctiontest::AuctionScene hall{15};
    RecordingAnalytics& analytics = hall.analytics;
    GameEngine& engine = *hall.engine;
    Ref<SculptureModel> model;
    float mark = 0;

    Workshop() {
        engine.photoCamera->node().SetPosition(kPhotoCam);
        hall.Start();
        model = engine.SculptedModel();
        values().SetValue(ValueType::Coins, 100, true);
        values().SetValue(ValueType::Likes, 1000, true);
    }

    // The carving is over (as the last strike ends it).
    void Done() {
        hall.workshop.sculpting->OnFinished(model);
        Mark();
    }
    [[nodiscard]] PlayerValues& values() const { return hall.scene.services().Get<PlayerValues>(); }
    void Mark() { mark = hall.scene.time(); }
    [[nodiscard]] float since() const { return hall.scene.time() - mark; }
    void RunTo(float t) {
        while (since() < t) hall.Frames(1);
    }
    // Done, the result screen up, and the auction started from it.
    void ToAuction() {
        Done();
        RunTo(4);
        engine.ShowAuction();
    }

    // A tap through the pointer, and the press animation before the button acts.
    void Tap(const Ref<UIButton>& button) {
        const RectTransform& rect = button->Rect();
        const Vec2 at = rect.root()->UIToScreen(rect.centreInRoot());
        hall.scene.input().SetPointer(true, at);
        hall.Frames(1);
        hall.scene.input().SetPointer(false, at);
        hall.Frames(1);
        hall.Seconds(0.35f);
    }
    // Sold to the second bidder; the sold screen is up.
    void Sell() {
        ToAuction();
        ASSERT_TRUE(hall.RunUntilBidding());
        hall.Seconds(8.5f);
        hall.current(1).HandleTapped();
        Mark();
        RunTo(2.5f);
    }

    [[nodiscard]] int stored(ValueType t) const { return values().GetValue(t); }
    [[nodiscard]] std::string playing(ClipType type) const {
        const AudioSource& source = *hall.scene.services().Get<SoundEngine>().GetBank(type)->audSource;
        return source.isPlaying() ? source.clip->name : "";
    }
    [[nodiscard]] int count(Kind kind, const std::string& level) const {
        return static_cast<int>(std::count_if(analytics.events.begin(), analytics.events.end(),
                                              [&](const Event& e) { return e.kind == kind && e.level == level; }));
    }
};

TEST(GameEngineRewardsTest, TheFinishedPieceIsCelebratedPhotographedAndShownWithItsLikes) {
    Workshop w;
    w.hall.scene.screen() = {1024, 768};  // the photo keeps its own size whatever the screen's
    w.hall.scene.SetRenderer(&w.renderer);
    w.model->settings.cameraScreenshotDistanceFactor = 1.5f;
    const float yaw = w.model->basePos->eulerAngles().y;
    Node& figure = *w.model->animalModels.front();
    WinScreen& win = w.hall.win();

    w.Done();
    EXPECT_TRUE(w.hall.workshop.ui.likesStream->IsProducing());
    EXPECT_EQ(w.playing(ClipType::UiEffect), "fanfare");
    EXPECT_TRUE(w.engine.confetti->isPlaying());
    EXPECT_FALSE(w.hall.workshop.ui.inGame->gameplayIndicator->visible);
    EXPECT_EQ(&w.engine.CurrentGameplay(), w.engine.gameplays[0].get()) << "the finished phase stays current";
    w.hall.Frames(6);
    EXPECT_GT(std::abs(DeltaAngle(yaw, w.model->basePos->eulerAngles().y)), 5) << "spinning";

    // The pose at 2.5 s, the shot at 3 s.
    w.RunTo(2.45f);
    EXPECT_NE(figure.layer, SculptureModel::kPhotoLayer);
    w.RunTo(2.55f);
    EXPECT_EQ(figure.layer, SculptureModel::kPhotoLayer);
    w.RunTo(2.95f);
    EXPECT_TRUE(w.renderer.shots.empty());
    while (w.renderer.shots.empty() && w.since() < 3.1f) w.hall.Frames(1);
    ASSERT_EQ(w.renderer.shots.size(), 1u);
    EXPECT_GE(w.since(), 2.99f);

    // The camera keeps the scene's framing, stretched by the model's factor, and looks at the figure.
    const PhotoRenderer::Shot& shot = w.renderer.shots[0];
    const Vec3 at = w.model->node().position() + 1.5f * (kPhotoCam - w.model->node().position());
    EXPECT_NEAR(glm::distance(shot.position, at), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(shot.forward, glm::normalize(w.model->GetCenterPos() - at)), 0, 1e-4f);
    EXPECT_TRUE(shot.active);
    EXPECT_FALSE(w.engine.photoCamera->node().activeSelf());
    EXPECT_EQ(shot.width, 800);
    EXPECT_EQ(shot.height, 800);
    EXPECT_EQ(shot.depthBits, 24);
    EXPECT_EQ(shot.aspect, 1);
    const SpriteRef& photo = w.hall.gui->photo();
    ASSERT_TRUE(photo && photo->texture);
    EXPECT_EQ(photo->texture->pixels[0], kPhotoRed);
    EXPECT_EQ(photo->rectMin, Vec2(0, 0));
    EXPECT_EQ(photo->rectSize, Vec2(800, 800));
    EXPECT_EQ(photo->pivot, Vec2(0, 0));
    EXPECT_EQ(w.engine.photoCamera->targetTexture, nullptr);

    // The result screen opens on the next frame with a fresh draw of the likes, which reach the total 2 s later.
    EXPECT_EQ(win.objectName->text, "");
    w.hall.Frames(1);
    EXPECT_EQ(win.objectName->text, "Owl CREATED!");
    const int likes = win.GetDestLikes();
    EXPECT_GE(likes, w.model->settings.baseLikes);
    EXPECT_LE(likes, 2 * w.model->settings.baseLikes);
    w.Mark();
    w.RunTo(1.95f);
    EXPECT_EQ(w.stored(ValueType::Likes), 1000);
    w.RunTo(2.05f);
    EXPECT_EQ(w.stored(ValueType::Likes), 1000 + likes);
    EXPECT_EQ(w.hall.workshop.ui.likes->text, std::to_string(1000 + likes));
}

// The likes drawn when the model is done set how long they stream: 2 x clamp(sqrt(likes) / 100) + 1.5 s.
TEST(GameEngineRewardsTest, TheLikesStreamLastsLongerTheMoreLikesTheModelDraws) {
    struct Case {
        int baseLikes;
        float draw;  // likes = baseLikes + draw x baseLikes
        float seconds;
    };
    for (const Case& c : {Case{0, 0, 1.5f}, Case{2500, 0, 2.5f}, Case{10000, 0, 3.5f}, Case{8000, 1, 3.5f}}) {
        SCOPED_TRACE(c.baseLikes + static_cast<int>(c.draw * static_cast<float>(c.baseLikes)));
        Workshop w;
        w.model->settings.baseLikes = c.baseLikes;
        w.hall.scene.random().SetSequence({c.draw});
        w.Done();
        w.RunTo(c.seconds - 0.03f);
        EXPECT_TRUE(w.hall.workshop.ui.likesStream->IsProducing());
        w.RunTo(c.seconds + 0.03f);
        EXPECT_FALSE(w.hall.workshop.ui.likesStream->IsProducing());
    }
}

TEST(GameEngineRewardsTest, ANewPhotoReplacesTheLastOneAndFreesItsTexture) {
    Workshop w;
    // Without a renderer the picture is still made at its size.
    w.engine.SnapScreenshot();
    std::weak_ptr<Texture> first = w.hall.gui->photo()->texture;
    ASSERT_FALSE(first.expired());
    EXPECT_EQ(first.lock()->width, 800);
    EXPECT_EQ(first.lock()->height, 800);
    EXPECT_EQ(first.lock()->pixels.size(), 800u * 800u * 4u);
    EXPECT_FALSE(w.engine.photoCamera->node().activeSelf());

    w.hall.scene.SetRenderer(&w.renderer);
    w.engine.SnapScreenshot();
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(w.renderer.shots.size(), 1u);
    EXPECT_EQ(w.hall.gui->photo()->texture->pixels[0], kPhotoRed);
}

TEST(GameEngineRewardsTest, TheAuctionScreenOpensAtOnceAndThePhaseAfterTheFade) {
    Workshop w;
    w.engine.ShowAuction();  // nothing to sell yet
    EXPECT_EQ(w.hall.countStartingWith("Show auction "), 0);

    w.Done();
    w.RunTo(4);
    w.engine.ShowAuction();
    EXPECT_TRUE(w.hall.log.Contains("Show auction " + FloatToText(w.hall.scene.time())));
    EXPECT_TRUE(w.hall.workshop.ui.fade->visible);
    EXPECT_FALSE(w.hall.win().visible) << "the auction screen takes over at once";
    EXPECT_EQ(w.playing(ClipType::UiEffect), "click");
    EXPECT_EQ(w.playing(ClipType::GameplayLooped), "crowd_auction") << "the crowd";
    w.engine.ShowAuction();  // a second tap while the result screen goes
    EXPECT_EQ(w.hall.countStartingWith("Show auction "), 1);

    w.hall.Frames(11);
    EXPECT_EQ(w.engine.CurrentGameplay().gameplayType, GameplayType::Sculpting);
    w.hall.Frames(3);
    EXPECT_EQ(&w.engine.CurrentGameplay(), w.hall.auction);
    EXPECT_EQ(w.analytics.events.back(), (Event{Kind::LevelStarted, "1-2", 100}));
    ASSERT_TRUE(w.hall.RunUntilBidding());
    EXPECT_TRUE(w.hall.screen->visible);
    for (int i = 0; i < kAuctionBidders; ++i) {
        EXPECT_GE(w.hall.current(i).bid(), 300);
        EXPECT_LE(w.hall.current(i).bid(), 469);
    }
    w.hall.Seconds(3);
    EXPECT_EQ(w.count(Kind::LevelStarted, "1-2"), 1);
    EXPECT_EQ(w.playing(ClipType::GameplayLooped), "crowd_auction");
}

// The price is stored with the next level at the sale, so quitting before the counter rises loses nothing.
TEST(GameEngineRewardsTest, TheSaleStoresTheNextLevelAndThePriceAtOnceAndTheCounterRisesTwoSecondsLater) {
    Workshop w;
    w.ToAuction();
    ASSERT_TRUE(w.hall.RunUntilBidding());
    w.hall.Seconds(8.5f);  // every bubble up
    PriceBubble& sold = w.hall.current(1);
    const int price = sold.bid();
    const std::string counter = w.hall.workshop.ui.coins->text;
    sold.HandleTapped();
    w.Mark();

    EXPECT_EQ(w.hall.auction->auctionTime(), 0) << "the countdown stops";
    EXPECT_TRUE(w.hall.log.Contains("Sold for: " + std::to_string(price)));
    EXPECT_TRUE(w.hall.log.Contains("Reporting lev completed 1-2 AUCTION"));
    EXPECT_EQ(w.analytics.events.back(), (Event{Kind::LevelComplete, "1-2", 100})) << "before the price is paid";
    EXPECT_EQ(w.hall.scene.preferences().GetInt("level"), 1);
    EXPECT_EQ(w.stored(ValueType::Coins), 100 + price);
    EXPECT_EQ(w.hall.workshop.ui.coins->text, counter);
    EXPECT_EQ(w.playing(ClipType::UiEffect), "fanfare");
    EXPECT_EQ(w.playing(ClipType::Addons), "applause");
    EXPECT_EQ(w.playing(ClipType::GameplayLooped), "coin") << "the coins, the crowd gone";
    EXPECT_TRUE(w.engine.coinParticles->isPlaying());
    EXPECT_TRUE(w.engine.auctionConfetti->isPlaying());
    for (int i = 0; i < kAuctionBidders; ++i) EXPECT_EQ(w.hall.current(i).isVisible(), i == 1) << i;

    // Later taps, on the sold bubble or another, sell nothing more.
    w.hall.current(3).HandleTapped();
    sold.HandleTapped();
    EXPECT_EQ(w.hall.countStartingWith("Sold for: "), 1);
    EXPECT_EQ(w.hall.scene.preferences().GetInt("level"), 1);

    w.RunTo(0.95f);
    EXPECT_NE(w.hall.win().objectName->text, "Owl SOLD!");
    w.RunTo(1.5f);  // the auction screen goes first
    EXPECT_TRUE(w.hall.win().visible);
    EXPECT_EQ(w.hall.win().objectName->text, "Owl SOLD!");
    EXPECT_EQ(w.hall.win().coins->text, "INCOME: " + std::to_string(price));
    w.RunTo(1.95f);
    EXPECT_EQ(w.hall.workshop.ui.coins->text, counter);
    w.RunTo(2.05f);
    EXPECT_EQ(w.hall.workshop.ui.coins->text, std::to_string(100 + price));
    w.RunTo(2.95f);
    EXPECT_EQ(w.playing(ClipType::GameplayLooped), "coin");
    w.RunTo(3.05f);
    EXPECT_EQ(w.playing(ClipType::GameplayLooped), "");
    w.RunTo(4.95f);
    EXPECT_TRUE(w.engine.coinParticles->isPlaying());
    w.RunTo(5.05f);
    EXPECT_FALSE(w.engine.coinParticles->isPlaying());
    EXPECT_EQ(w.stored(ValueType::Coins), 100 + price) << "paid once";

    // The next level, once however often it is asked for.
    w.engine.PlayNextLevel();
    w.engine.PlayNextLevel();
    EXPECT_EQ(w.count(Kind::LevelStarted, "2-1"), 1);
    EXPECT_EQ(w.analytics.events.back(), (Event{Kind::LevelStarted, "2-1", 100 + price}));
    const Ref<SculptureModel> next = w.engine.SculptedModel();
    w.hall.Frames(1);
    EXPECT_FALSE(w.model);
    EXPECT_TRUE(next);
}

// The slot a row of the league stands in, from the lowest; -1 between slots.
int SlotOf(const RankTable& table, const RankRow& row) {
    const Vec2 first = table.firstPos->anchoredPosition;
    const float slot = (row.Get<RectTransform>()->anchoredPosition.y - first.y) / (table.nextPos->anchoredPosition.y - first.y);
    return std::abs(slot - std::round(slot)) < 0.01f ? static_cast<int>(std::round(slot)) : -1;
}

int PlayerSlot(const RankTable& table) {
    for (const Ref<RankRow>& row : table.GetRows())
        if (row->IsYou()) return SlotOf(table, *row);
    return -1;
}

// After the sale the sold screen opens the league: the player ("YOU", the stored likes) among the first
// league's rivals, sliding past those the piece's likes overtook; it closes back to the sold screen, from
// which the next level still starts.
TEST(GameEngineRewardsTest, TheSoldScreenOpensTheLeagueWhereThePlayerClimbsWithThePiecesLikes) {
    Workshop w;
    // The rivals of the first level, for pieces drawing what this model draws.
    const League league = MakeLeague(1, 1.5f * static_cast<float>(w.engine.modelTemplates[0]->settings.baseLikes));
    const int before = league.rivals[1].enemyLikes - 1;  // just below the second rival
    w.values().SetValue(ValueType::Likes, before, true);
    w.Sell();
    const int likes = w.stored(ValueType::Likes);
    ASSERT_GT(likes, before) << "the piece's likes are in";
    ASSERT_EQ(w.stored(ValueType::Level), 1);
    GameInterface& ui = w.hall.workshop.ui;
    ASSERT_TRUE(w.hall.win().visible);
    EXPECT_FALSE(ui.league->visible);

    w.Tap(ui.leagueButton);
    RankScreen& screen = *ui.league;
    EXPECT_TRUE(screen.visible);
    EXPECT_TRUE(w.hall.win().visible) << "the sold screen stays beneath";
    EXPECT_EQ(screen.leagueName->text, league.name);
    const RankTable& table = *screen.rankTable;
    const std::vector<EnemyData> standings = Standings(league, likes);
    ASSERT_EQ(table.GetRows().size(), standings.size());
    for (size_t i = 0; i < standings.size(); ++i) {
        EXPECT_EQ(table.GetRows()[i]->nameLabel->text, standings[i].enemyName);
        EXPECT_EQ(table.GetRows()[i]->smiles->text, std::to_string(standings[i].enemyLikes));
    }
    int youAt = 0;
    while (standings[static_cast<size_t>(youAt)].enemyName != "YOU") ++youAt;
    EXPECT_EQ(standings[static_cast<size_t>(youAt)].enemyLikes, likes);
    ASSERT_GE(youAt, 2) << "passed the second rival";
    EXPECT_EQ(PlayerSlot(table), 1) << "first where the likes before the piece put it";
    w.hall.Seconds(2);
    EXPECT_EQ(PlayerSlot(table), youAt);

    w.Tap(ui.leagueCloseButton);
    w.hall.Seconds(0.5f);
    EXPECT_FALSE(screen.visible);
    EXPECT_FALSE(screen.node().activeSelf());
    EXPECT_TRUE(w.hall.win().visible);
    EXPECT_EQ(w.stored(ValueType::Likes), likes) << "nothing stored by looking";
    w.Tap(ui.nextLevelButton);
    EXPECT_EQ(w.count(Kind::LevelStarted, "2-1"), 1);
    EXPECT_EQ(w.hall.errors(), 0);
}

}  // namespace
}  // namespace chiselry
